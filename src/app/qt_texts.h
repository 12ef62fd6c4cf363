// Qt's own texts (the standard buttons of message boxes, the file dialog) in
// Japanese, whatever the system's language: the program speaks Japanese only.
#pragma once

class QCoreApplication;

// Loads Qt's Japanese translations (Debian's qt6-translations-l10n) and
// installs them in app. False when they are not installed; Qt then keeps its
// English texts and nothing else changes.
bool InstallJapaneseQtTexts(QCoreApplication &app);
