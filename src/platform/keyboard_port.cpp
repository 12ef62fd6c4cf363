// The keyboard port: the built-in layout, the mapping of virtual keys to Qt
// keys, the default port and the recorder.
#include "platform/keyboard_port.h"

#include <iterator>

namespace {

// Pairs a character with the key that types it. The table is read both ways: LayoutKeyScan looks
// up the character to get the scan, LayoutKeyText looks up the scan to get the character. Letters
// and unshifted digits are worked out by arithmetic in both, so they have no entries.
struct LayoutKey
{
    char16_t ch;
    std::uint16_t scan;   // virtual key, plus 0x100 for Shift (0x200 Ctrl)
};

// Characters other than letters and digits, as the US layout types them.
// Line feed is Ctrl+Enter there; the player uses no Ctrl from a key scan, so
// it plays plain Enter.
constexpr LayoutKey kLayout[] = {
    {u'\b', 0x08},  {u'\t', 0x09},  {u'\r', 0x0D},  {u'\n', 0x20D}, {u'\x1b', 0x1B}, {u' ', 0x20},
    {u')', 0x130},  {u'!', 0x131},  {u'@', 0x132},  {u'#', 0x133},  {u'$', 0x134},  {u'%', 0x135},
    {u'^', 0x136},  {u'&', 0x137},  {u'*', 0x138},  {u'(', 0x139},  {u';', 0xBA},   {u':', 0x1BA},
    {u'=', 0xBB},   {u'+', 0x1BB},  {u',', 0xBC},   {u'<', 0x1BC},  {u'-', 0xBD},   {u'_', 0x1BD},
    {u'.', 0xBE},   {u'>', 0x1BE},  {u'/', 0xBF},   {u'?', 0x1BF},  {u'`', 0xC0},   {u'~', 0x1C0},
    {u'[', 0xDB},   {u'{', 0x1DB},  {u'\\', 0xDC},  {u'|', 0x1DC},  {u']', 0xDD},   {u'}', 0x1DD},
    {u'\'', 0xDE},  {u'"', 0x1DE},
};

struct SpecialKey
{
    std::uint8_t code;
    Qt::Key key;
};

// Left and right variants share one Qt key: 160 and 161 both give Key_Shift, so the side is lost
// in the mapping.
constexpr SpecialKey kSpecialKeys[] = {
    {vk::Cancel, Qt::Key_Cancel},     {vk::Back, Qt::Key_Backspace},      {vk::Tab, Qt::Key_Tab},
    {vk::Clear, Qt::Key_Clear},       {vk::Return, Qt::Key_Return},       {vk::Shift, Qt::Key_Shift},
    {vk::Control, Qt::Key_Control},   {vk::Menu, Qt::Key_Alt},            {vk::Pause, Qt::Key_Pause},
    {vk::Capital, Qt::Key_CapsLock},  {vk::Kanji, Qt::Key_Kanji},         {vk::Escape, Qt::Key_Escape},
    {vk::Convert, Qt::Key_Henkan},    {vk::NonConvert, Qt::Key_Muhenkan}, {vk::Space, Qt::Key_Space},
    {vk::Prior, Qt::Key_PageUp},      {vk::Next, Qt::Key_PageDown},       {vk::End, Qt::Key_End},
    {vk::Home, Qt::Key_Home},         {vk::Left, Qt::Key_Left},           {vk::Up, Qt::Key_Up},
    {vk::Right, Qt::Key_Right},       {vk::Down, Qt::Key_Down},           {vk::Snapshot, Qt::Key_Print},
    {vk::Insert, Qt::Key_Insert},     {vk::Delete, Qt::Key_Delete},       {vk::Help, Qt::Key_Help},
    {vk::NumLock, Qt::Key_NumLock},   {vk::Scroll, Qt::Key_ScrollLock},   {91, Qt::Key_Meta},
    {92, Qt::Key_Meta},               {93, Qt::Key_Menu},                 {160, Qt::Key_Shift},
    {161, Qt::Key_Shift},             {162, Qt::Key_Control},             {163, Qt::Key_Control},
    {164, Qt::Key_Alt},               {165, Qt::Key_Alt},
};

// Stands in while no port is set: key events and typed characters are dropped, but scans are still
// answered from the built-in layout.
class DefaultPort : public KeyboardPort
{
public:
    void keybd_event(std::uint8_t, std::uint8_t, std::uint32_t, std::uintptr_t) override {}
    std::int16_t VkKeyScanW(char16_t ch) override { return LayoutKeyScan(ch); }
    void TypeCharacter(char32_t) override {}
};

// Not owned: nothing here deletes the port, so whoever sets it must keep it alive until it is
// replaced or reset to null.
KeyboardPort *g_port = nullptr;

} // namespace

// The reference is to the port current at the time of the call; a caller that keeps it does not
// follow a later change.
KeyboardPort &ActiveKeyboardPort()
{
    static DefaultPort fallback;
    return g_port ? *g_port : fallback;
}

void SetKeyboardPort(KeyboardPort *port)
{
    g_port = port;
}

// The low byte of the result is the virtual key, the bits above it the modifiers: 'c' gives 0x43,
// 'C' gives 0x143.
std::int16_t LayoutKeyScan(char16_t ch)
{
    if (ch >= u'a' && ch <= u'z')
        return std::int16_t(0x41 + (ch - u'a'));
    if (ch >= u'A' && ch <= u'Z')
        return std::int16_t(0x141 + (ch - u'A'));
    // A digit's virtual key equals its character code, '7' being 0x37 in both.
    if (ch >= u'0' && ch <= u'9')
        return std::int16_t(ch);
    for (const LayoutKey &k : kLayout) {
        if (k.ch == ch)
            return std::int16_t(k.scan);
    }
    // No key types this character. Check for -1 before splitting the result, since its low byte
    // would read as key 0xFF.
    return -1;
}

QString LayoutKeyText(std::uint8_t vkCode, bool shift)
{
    if (vkCode >= 0x41 && vkCode <= 0x5A)
        return QString(QChar(shift ? vkCode : vkCode + 0x20));
    // Shifted digits fall through to the table, where 0x31 with Shift becomes 0x131 and gives '!'.
    if (vkCode >= 0x30 && vkCode <= 0x39 && !shift)
        return QString(QChar(vkCode));
    if (vkCode >= 0x60 && vkCode <= 0x69)   // number pad digits
        return QString(QChar(u'0' + (vkCode - 0x60)));
    switch (vkCode) {
    case 0x6A: return QStringLiteral("*");
    case 0x6B: return QStringLiteral("+");
    case 0x6D: return QStringLiteral("-");
    case 0x6E: return QStringLiteral(".");
    case 0x6F: return QStringLiteral("/");
    default: break;
    }
    // Only the Shift bit is ever added, so the line feed entry (0x20D) cannot match and Enter
    // yields a carriage return.
    const std::uint16_t want = std::uint16_t(vkCode | (shift ? 0x100 : 0));
    for (const LayoutKey &k : kLayout) {
        if (k.scan == want)
            return QString(QChar(k.ch));
    }
    // Enter, Tab, Backspace, Esc and Space type the same with Shift.
    if (shift && (vkCode == vk::Back || vkCode == vk::Tab || vkCode == vk::Return || vkCode == vk::Escape
                  || vkCode == vk::Space))
        return LayoutKeyText(vkCode, false);
    return {};
}

Qt::Key QtKeyForVirtualKey(std::uint8_t vkCode, bool shift)
{
    // Must come before the table, which would answer Key_Tab whatever the Shift state.
    if (vkCode == vk::Tab && shift)
        return Qt::Key_Backtab;
    for (const SpecialKey &k : kSpecialKeys) {
        if (k.code == vkCode)
            return k.key;
    }
    if (vkCode >= vk::F1 && vkCode < vk::F1 + 24)
        return Qt::Key(Qt::Key_F1 + (vkCode - vk::F1));
    if (vkCode >= 0x60 && vkCode <= 0x69)
        return Qt::Key(Qt::Key_0 + (vkCode - 0x60));
    // Character keys: Qt names a key after the character it types, letters in
    // upper case (Qt's keys for printable ASCII are the character codes).
    const QString text = LayoutKeyText(vkCode, shift);
    // Shift can change the key: 0x31 gives Key_1 alone but Key_Exclam with Shift, while 0x41 gives
    // Key_A either way.
    if (text.size() == 1 && text[0].unicode() > 0x20 && text[0].unicode() < 0x7F)
        return Qt::Key(text[0].toUpper().unicode());
    return Qt::Key_unknown;
}

// Logs presses and releases in call order, as "D65" then "U65" for key 65; the scan code and the
// other flags are not kept.
void KeyboardRecorder::keybd_event(std::uint8_t bVk, std::uint8_t, std::uint32_t dwFlags, std::uintptr_t)
{
    m_events << ((dwFlags & KEYEVENTF_KEYUP) ? QStringLiteral("U") : QStringLiteral("D")) + QString::number(bVk);
}

void KeyboardRecorder::TypeCharacter(char32_t ch)
{
    // Converting from UCS-4 keeps a character beyond 16 bits whole, as a surrogate pair within one
    // entry.
    m_events << QStringLiteral("T(") + QString::fromUcs4(&ch, 1) + QStringLiteral(")");
}

// The previous port is saved before the body replaces it, so scopes can nest, provided they end in
// reverse order.
ScopedKeyboardPort::ScopedKeyboardPort(KeyboardPort *port)
    : m_previous(g_port)
{
    g_port = port;
}

ScopedKeyboardPort::~ScopedKeyboardPort()
{
    // Also discards any port set through SetKeyboardPort during the scope.
    g_port = m_previous;
}
