// The keyboard port of the running program: key events go to the widget that
// has the keyboard focus when they are delivered, after the handler that
// played them has returned.
#pragma once

// Installs the port for the rest of the run (it lives as long as the
// application object).
void InstallQtKeyboardPort();
