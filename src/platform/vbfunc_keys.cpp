// The keystroke player: turns a keystroke text ("{RIGHT}", "+(ab)~", ...) into
// key presses and releases through the keyboard port.
#include "platform/vbfunc.h"

#include "platform/keyboard_port.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <vector>

namespace {

struct KeyName
{
    const char *name;
    std::uint8_t code;
};

// Compared without regard to letter case, first match wins ("ESCAPE" before
// "ESC" does not matter, as names are compared whole).
constexpr KeyName kKeyNames[] = {
    {"CAPSLOCK", vk::Capital}, {"NUMLOCK", vk::NumLock},    {"SCROLLOCK", vk::Scroll}, {"ESCAPE", vk::Escape},
    {"ESC", vk::Escape},       {"ENTER", vk::Return},       {"HELP", vk::Help},        {"PRTSC", vk::Snapshot},
    {"TAB", vk::Tab},          {"BREAK", vk::Cancel},       {"CLEAR", vk::Clear},      {"BACKSPACE", vk::Back},
    {"BS", vk::Back},          {"BKSP", vk::Back},          {"DELETE", vk::Delete},    {"DEL", vk::Delete},
    {"INSERT", vk::Insert},    {"LEFT", vk::Left},          {"RIGHT", vk::Right},      {"UP", vk::Up},
    {"DOWN", vk::Down},        {"PGUP", vk::Prior},         {"PGDN", vk::Next},        {"HOME", vk::Home},
    {"END", vk::End},          {"F1", vk::F1},              {"F2", vk::F1 + 1},        {"F3", vk::F1 + 2},
    {"F4", vk::F1 + 3},        {"F5", vk::F1 + 4},          {"F6", vk::F1 + 5},        {"F7", vk::F1 + 6},
    {"F8", vk::F1 + 7},        {"F9", vk::F1 + 8},          {"F10", vk::F1 + 9},       {"F11", vk::F1 + 10},
    {"F12", vk::F1 + 11},      {"F13", vk::F1 + 12},        {"F14", vk::F1 + 13},      {"F15", vk::F1 + 14},
    {"F16", vk::F1 + 15},      {"IME", vk::Kanji},          {"NON", vk::NonConvert},   {"HENKAN", vk::Convert},
    {"SPACE", vk::Space},
};
static_assert(std::size(kKeyNames) == 45);

// Letter case is ignored for ASCII letters only: every name is ASCII, and a
// wider folding would let look-alike characters name a key.
bool SameName(QStringView text, const char *name)
{
    qsizetype i = 0;
    for (; name[i]; ++i) {
        if (i >= text.size())
            return false;
        char16_t c = text[i].unicode();
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - 0x20);
        if (c != char16_t(name[i]))
            return false;
    }
    return i == text.size();
}

// A repeat count as a whole number: leading blanks and a sign allowed,
// anything else (or a number out of range) counts 0.
int ParseCount(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    if (i == text.size())
        return 0;
    long long value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return 0;
        value = value * 10 + (c - u'0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            return 0;
    }
    value = negative ? -value : value;
    return value > INT_MAX || value < INT_MIN ? 0 : int(value);
}

// What a key scan or a name gives: a virtual key (with or without Shift), or
// a character that only the port can type.
struct Key
{
    bool valid = false;
    bool typed = false;        // delivered as text through the port
    char32_t character = 0;
    std::uint8_t code = 0;
    bool shift = false;
};

class Player
{
public:
    Player(KeyboardPort &port, const QString &text) : m_port(port), m_text(text) {}

    // Items nest (a modifier holds its key down around the next item, a group
    // plays items up to its ")"), but a text of a few hundred thousand "+" or
    // "(" must not cost as many stack frames: the open modifiers and groups
    // are kept on a list of their own, innermost last.
    void PlayAll()
    {
        const qsizetype n = m_text.size();
        std::vector<Open> open;
        // True when the item before m_pos has just been played (or a group
        // has just been opened): the innermost open item decides what follows.
        bool done = true;
        for (;;) {
            if (!done) {
                done = BeginItem(open);
                continue;
            }
            if (open.empty()) {
                if (m_stop || m_pos >= n)
                    return;
                done = false;
                continue;
            }
            const Open top = open.back();
            if (top.modifier != 0) {
                // Released even when the item broke playing off, so no
                // modifier stays down.
                Release(top.modifier);
                open.pop_back();
                continue;
            }
            if (!m_stop && m_pos < n && m_text[m_pos] != u')') {
                done = false;
                continue;
            }
            if (!m_stop && m_pos < n)
                ++m_pos;   // the closing ")"
            open.pop_back();
        }
    }

private:
    // An item still open: a modifier waiting for its item (modifier is its
    // key), or a group waiting for its ")" (modifier 0).
    struct Open
    {
        std::uint8_t modifier;
    };

    void Press(std::uint8_t code) { m_port.keybd_event(code, 0, 0, 0); }
    void Release(std::uint8_t code) { m_port.keybd_event(code, 0, KEYEVENTF_KEYUP, 0); }
    void Tap(std::uint8_t code)
    {
        Press(code);
        Release(code);
    }

    // The character at m_pos (a surrogate pair counts as one) and its length.
    char32_t CharAt(qsizetype pos, qsizetype &length) const
    {
        const QChar c = m_text[pos];
        if (c.isHighSurrogate() && pos + 1 < m_text.size() && m_text[pos + 1].isLowSurrogate()) {
            length = 2;
            return QChar::surrogateToUcs4(c, m_text[pos + 1]);
        }
        length = 1;
        return c.unicode();
    }

    Key Scan(char32_t ch)
    {
        Key key;
        key.valid = true;
        const std::int16_t scan = ch > 0xFFFF ? std::int16_t(-1) : m_port.VkKeyScanW(char16_t(ch));
        if (scan == -1) {
            key.typed = true;
            key.character = ch;
        } else {
            key.code = std::uint8_t(scan & 0xFF);
            key.shift = (scan & 0x100) != 0;
        }
        return key;
    }

    void PlayKey(const Key &key, int count)
    {
        if (key.shift)
            Press(vk::Shift);
        for (int i = 0; i < count; ++i) {
            if (key.typed)
                m_port.TypeCharacter(key.character);
            else
                Tap(key.code);
        }
        if (key.shift)
            Release(vk::Shift);
    }

    // Starts the item at m_pos (there is one). Answers true when the item is
    // played whole, false when it opened a modifier that waits for the item
    // at m_pos.
    bool BeginItem(std::vector<Open> &open)
    {
        const char16_t c = m_text[m_pos].unicode();
        switch (c) {
        case u'+':
        case u'^':
        case u'%': {
            const std::uint8_t modifier = c == u'+' ? vk::Shift : c == u'^' ? vk::Control : vk::Menu;
            ++m_pos;
            Press(modifier);
            open.push_back({modifier});
            // A modifier at the end of the text holds its key over nothing.
            return m_pos >= m_text.size();
        }
        case u'~':
            ++m_pos;
            Tap(vk::Return);
            return true;
        case u'(':
            ++m_pos;
            open.push_back({0});
            return true;
        case u'{':
            ++m_pos;
            PlayBraced();
            return true;
        default: {
            qsizetype length = 1;
            const char32_t ch = CharAt(m_pos, length);
            m_pos += length;
            PlayKey(Scan(ch), 1);
            return true;
        }
        }
    }

    // After "{": a key name, optionally a blank and a count, then "}".
    void PlayBraced()
    {
        Key key;
        const qsizetype n = m_text.size();
        if (m_pos < n && m_text[m_pos] == u'}') {
            key = Scan(U'}');
            ++m_pos;
        }
        const qsizetype nameStart = m_pos;
        while (m_pos < n && m_text[m_pos] != u' ' && m_text[m_pos] != u'}')
            ++m_pos;
        if (m_pos >= n) {
            m_stop = true;
            return;
        }
        const QStringView name = QStringView(m_text).mid(nameStart, m_pos - nameStart);
        if (!key.valid) {
            for (const KeyName &k : kKeyNames) {
                if (SameName(name, k.name)) {
                    key.valid = true;
                    key.code = k.code;
                    break;
                }
            }
        }
        if (!key.valid && !name.isEmpty()) {
            qsizetype length = 1;
            const char32_t ch = CharAt(nameStart, length);
            if (length == name.size())
                key = Scan(ch);
        }
        int count = 1;
        if (m_text[m_pos] == u' ') {
            const qsizetype countStart = m_pos + 1;
            const qsizetype close = m_text.indexOf(u'}', countStart);
            if (close < 0) {
                m_stop = true;
                return;
            }
            count = std::min(ParseCount(QStringView(m_text).mid(countStart, close - countStart)), kMaxKeyRepeat);
            m_pos = close;
        }
        ++m_pos;   // the "}"
        if (key.valid)
            PlayKey(key, count);
    }

    KeyboardPort &m_port;
    const QString &m_text;
    qsizetype m_pos = 0;
    bool m_stop = false;
};

} // namespace

void SendKeys(const QString &keys)
{
    Player(ActiveKeyboardPort(), keys).PlayAll();
}
