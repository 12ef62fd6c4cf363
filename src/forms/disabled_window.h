// Holds the main window disabled while a command moves many cells, and
// enables it again however the command ends.
#pragma once

#include <QPointer>
#include <QWidget>

class DisabledWindow
{
public:
    explicit DisabledWindow(QWidget *window)
        : m_window(window), m_focus(window->focusWidget())
    {
        m_window->setEnabled(false);
    }
    ~DisabledWindow() { Enable(); }
    DisabledWindow(const DisabledWindow &) = delete;
    DisabledWindow &operator=(const DisabledWindow &) = delete;

    // Enables the window now (the destructor then does nothing). Disabling a
    // window takes the keyboard focus from its widgets, which a classic form
    // does not do, so the widget that held it gets it back.
    void Enable()
    {
        if (m_enabled)
            return;
        m_enabled = true;
        if (!m_window)
            return;
        m_window->setEnabled(true);
        if (m_focus && !m_window->focusWidget())
            m_focus->setFocus();
    }

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_focus;
    bool m_enabled = false;
};
