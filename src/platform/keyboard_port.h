// The keyboard port: the two calls through which the keystroke player reaches
// the keyboard (a key press or release by virtual-key code, and the question
// which key types a character), plus a third for characters that no key of the
// layout types. The program installs a port that delivers key events to the
// focused widget; tests install the recorder below and read what was played.
#pragma once

#include <QString>
#include <QStringList>
#include <Qt>

#include <cstdint>

// Virtual-key codes as the player speaks them (the codes of the classic
// Windows keyboard interface); the port maps them to Qt keys.
namespace vk {
inline constexpr std::uint8_t Cancel = 3, Back = 8, Tab = 9, Clear = 12, Return = 13, Shift = 16,
                              Control = 17, Menu = 18, Pause = 19, Capital = 20, Kanji = 25, Convert = 28,
                              NonConvert = 29, Escape = 27, Space = 32, Prior = 33, Next = 34, End = 35,
                              Home = 36, Left = 37, Up = 38, Right = 39, Down = 40, Snapshot = 44,
                              Insert = 45, Delete = 46, Help = 47, F1 = 112, NumLock = 144, Scroll = 145;
}

// Flag of keybd_event for a release; a press has no flag.
inline constexpr std::uint32_t KEYEVENTF_KEYUP = 0x0002;

class KeyboardPort
{
public:
    virtual ~KeyboardPort() = default;

    // One key press (flags 0) or release (KEYEVENTF_KEYUP) of a virtual key.
    virtual void keybd_event(std::uint8_t bVk, std::uint8_t bScan, std::uint32_t dwFlags,
                             std::uintptr_t dwExtraInfo) = 0;
    // The key that types ch: the virtual-key code in the low byte, bit 8 set
    // when Shift is needed; -1 when no key of the layout types it.
    virtual std::int16_t VkKeyScanW(char16_t ch) = 0;
    // Delivers a character that no key types (Japanese text, for example) to
    // the focused window as typed text.
    virtual void TypeCharacter(char32_t ch) = 0;
};

// The port the player uses: the installed one, else one that answers the key
// scan from the built-in layout and delivers nothing.
KeyboardPort &ActiveKeyboardPort();
// Installs a port (null: back to the default). The caller keeps ownership.
void SetKeyboardPort(KeyboardPort *port);

// The built-in keyboard layout (the US layout for the printable ASCII
// characters, plus Enter, Tab, Backspace and Esc), in VkKeyScanW's form.
std::int16_t LayoutKeyScan(char16_t ch);
// The text a virtual key types on that layout, with or without Shift; empty
// for keys that type nothing.
QString LayoutKeyText(std::uint8_t vkCode, bool shift);
// The Qt key of a virtual key (Qt::Key_unknown for codes without one).
Qt::Key QtKeyForVirtualKey(std::uint8_t vkCode, bool shift);

// A port that records what is played, for tests: every event as a word
// ("D39" a press of virtual key 39, "U39" its release, "T(あ)" a character
// delivered as text), joined by blanks. The key scan is the built-in layout's.
class KeyboardRecorder : public KeyboardPort
{
public:
    void keybd_event(std::uint8_t bVk, std::uint8_t bScan, std::uint32_t dwFlags,
                     std::uintptr_t dwExtraInfo) override;
    std::int16_t VkKeyScanW(char16_t ch) override { return LayoutKeyScan(ch); }
    void TypeCharacter(char32_t ch) override;

    QString Events() const { return m_events.join(u' '); }
    void Clear() { m_events.clear(); }

private:
    QStringList m_events;
};

// Installs a port for the lifetime of this object, then restores the one before.
class ScopedKeyboardPort
{
public:
    explicit ScopedKeyboardPort(KeyboardPort *port);
    ~ScopedKeyboardPort();
    ScopedKeyboardPort(const ScopedKeyboardPort &) = delete;
    ScopedKeyboardPort &operator=(const ScopedKeyboardPort &) = delete;

private:
    KeyboardPort *m_previous;
};
