// The keyboard port over Qt: each press and release becomes a QKeyEvent that
// is posted and, when its turn comes, sent to the focused widget.
#include "platform/gui/keyboard_port_qt.h"

#include "platform/keyboard_port.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

class QtKeyboardPort : public QObject, public KeyboardPort
{
public:
    explicit QtKeyboardPort(QObject *parent) : QObject(parent) {}
    ~QtKeyboardPort() override
    {
        if (&ActiveKeyboardPort() == this)
            SetKeyboardPort(nullptr);
    }

    void keybd_event(std::uint8_t bVk, std::uint8_t, std::uint32_t dwFlags, std::uintptr_t) override
    {
        const bool up = dwFlags & KEYEVENTF_KEYUP;
        const Qt::Key modifierKey = QtKeyForVirtualKey(bVk, false);
        if (modifierKey == Qt::Key_Shift)
            m_modifiers.setFlag(Qt::ShiftModifier, !up);
        else if (modifierKey == Qt::Key_Control)
            m_modifiers.setFlag(Qt::ControlModifier, !up);
        else if (modifierKey == Qt::Key_Alt)
            m_modifiers.setFlag(Qt::AltModifier, !up);
        const bool shift = m_modifiers & Qt::ShiftModifier;
        // With Ctrl or Alt down a key is a command, not typing.
        const QString text = (m_modifiers & (Qt::ControlModifier | Qt::AltModifier))
                                 ? QString()
                                 : LayoutKeyText(bVk, shift);
        Post(new QKeyEvent(up ? QEvent::KeyRelease : QEvent::KeyPress, QtKeyForVirtualKey(bVk, shift),
                           m_modifiers, text));
    }

    std::int16_t VkKeyScanW(char16_t ch) override { return LayoutKeyScan(ch); }

    void TypeCharacter(char32_t ch) override
    {
        // A lone surrogate is no character; nothing could show it.
        if (ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF))
            return;
        const QString text = QString::fromUcs4(&ch, 1);
        Post(new QKeyEvent(QEvent::KeyPress, Qt::Key_unknown, m_modifiers, text));
        Post(new QKeyEvent(QEvent::KeyRelease, Qt::Key_unknown, m_modifiers, text));
    }

protected:
    bool event(QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease)
            return QObject::event(e);
        // The focus is taken at delivery, as the system's input queue does: a
        // key played while a cell editor was closing reaches the grid.
        if (QWidget *target = QApplication::focusWidget())
            QApplication::sendEvent(target, e);
        return true;
    }

private:
    // Low priority: work that the current handler has queued (an editor's
    // queued commit, for one) runs before the played keys arrive.
    void Post(QKeyEvent *event) { QCoreApplication::postEvent(this, event, Qt::LowEventPriority); }

    Qt::KeyboardModifiers m_modifiers;
};

} // namespace

void InstallQtKeyboardPort()
{
    SetKeyboardPort(new QtKeyboardPort(qApp));
}
