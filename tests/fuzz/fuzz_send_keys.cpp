// The keystroke player on any text, into a recording port. Properties: every
// press has its release, in nested order (a release always lets go of the
// key pressed last among those still down), so nothing is left held; no
// braced key plays more than kMaxKeyRepeat times; and the events are exactly
// those of a plain recursive reading of the text's modifiers, groups and
// items, with each braced key and plain character played on its own.
// The player keeps no stack frame per level, so the reference's recursion is
// what the maximum input length bounds here.
//
// fuzz-options: -max_len=2048
#include "fuzz_support.h"

#include "platform/keyboard_port.h"
#include "platform/vbfunc.h"

#include <vector>

namespace {

// Events as numbers: a press is the key code, a release 0x100 + code, a
// typed character 0x200000 + the character.
class Recorder : public KeyboardPort
{
public:
    void keybd_event(std::uint8_t bVk, std::uint8_t, std::uint32_t dwFlags, std::uintptr_t) override
    {
        events.push_back((dwFlags & KEYEVENTF_KEYUP) ? 0x100u + bVk : bVk);
    }
    std::int16_t VkKeyScanW(char16_t ch) override { return LayoutKeyScan(ch); }
    void TypeCharacter(char32_t ch) override { events.push_back(0x200000u + ch); }

    std::vector<std::uint32_t> events;
};

// The text read the way its description reads it, one level of recursion per
// modifier and group; braced keys and plain characters are handed to the
// player one at a time.
class Reference
{
public:
    Reference(Recorder &port, const QString &text) : m_port(port), m_text(text) {}

    void PlayAll()
    {
        while (!m_stop && m_pos < m_text.size())
            Item();
    }

private:
    void Item()
    {
        const QChar c = m_text[m_pos];
        if (c == u'+' || c == u'^' || c == u'%') {
            const std::uint8_t key = c == u'+' ? vk::Shift : c == u'^' ? vk::Control : vk::Menu;
            ++m_pos;
            m_port.keybd_event(key, 0, 0, 0);
            if (m_pos < m_text.size())
                Item();
            m_port.keybd_event(key, 0, KEYEVENTF_KEYUP, 0);
        } else if (c == u'(') {
            ++m_pos;
            while (!m_stop && m_pos < m_text.size() && m_text[m_pos] != u')')
                Item();
            if (!m_stop && m_pos < m_text.size())
                ++m_pos;
        } else if (c == u'{') {
            Braced();
        } else {
            const qsizetype n = c.isHighSurrogate() && m_pos + 1 < m_text.size() && m_text[m_pos + 1].isLowSurrogate() ? 2 : 1;
            SendKeys(m_text.mid(m_pos, n));
            m_pos += n;
        }
    }

    // Finds where the braced key ends, then plays just that key.
    void Braced()
    {
        const qsizetype start = m_pos;
        qsizetype i = m_pos + 1;
        if (i < m_text.size() && m_text[i] == u'}')
            ++i;
        while (i < m_text.size() && m_text[i] != u' ' && m_text[i] != u'}')
            ++i;
        if (i < m_text.size() && m_text[i] == u' ')
            i = m_text.indexOf(u'}', i + 1);
        if (i < 0 || i >= m_text.size()) {
            m_stop = true;
            return;
        }
        m_pos = i + 1;
        const std::size_t before = m_port.events.size();
        SendKeys(m_text.mid(start, m_pos - start));
        // At most kMaxKeyRepeat presses and releases, and a Shift around them.
        FUZZ_CHECK(m_port.events.size() - before <= 2 * std::size_t(kMaxKeyRepeat) + 2,
                   fuzz::Show(m_text.mid(start, m_pos - start)));
    }

    Recorder &m_port;
    const QString &m_text;
    qsizetype m_pos = 0;
    bool m_stop = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // Mostly the syntax's own characters as UTF-8; a leading 0 byte reads the
    // rest as UTF-16 code units, lone surrogates included.
    const QString text = size > 0 && data[0] == 0 ? fuzz::Utf16Of(bytes.mid(1)) : QString::fromUtf8(bytes);

    Recorder played;
    {
        ScopedKeyboardPort use(&played);
        SendKeys(text);
    }

    // Nested presses and releases; nothing held at the end.
    std::vector<std::uint32_t> held;
    for (std::size_t i = 0; i < played.events.size(); ++i) {
        const std::uint32_t e = played.events[i];
        if (e >= 0x200000u)
            continue;
        if (e < 0x100u) {
            held.push_back(e);
            continue;
        }
        FUZZ_CHECK(!held.empty() && held.back() == e - 0x100u, "event " + std::to_string(i) + " of " + fuzz::Show(text));
        held.pop_back();
    }
    FUZZ_CHECK(held.empty(), "keys left held after " + fuzz::Show(text));
    FUZZ_CHECK(played.events.size() <= (std::size_t(text.size()) + 1) * (2 * std::size_t(kMaxKeyRepeat) + 4),
               fuzz::Show(text));

    Recorder expected;
    {
        ScopedKeyboardPort use(&expected);
        Reference(expected, text).PlayAll();
    }
    FUZZ_CHECK(played.events == expected.events, "events differ from the recursive reading of " + fuzz::Show(text));
    return 0;
}
