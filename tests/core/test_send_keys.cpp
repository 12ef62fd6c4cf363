// The keystroke player: keystroke texts and the key events they play, read
// from a recording port.
#include "platform/keyboard_port.h"
#include "platform/vbfunc.h"

#include <gtest/gtest.h>

namespace {

struct KeysCase
{
    const char16_t *text;
    const char *events;   // D = press, U = release, by virtual-key code; T(c) = typed as text
};

const KeysCase kCases[] = {
    {u"", ""},
    {u"{RIGHT}", "D39 U39"},
    {u"{right}", "D39 U39"},
    {u"{LEFT}", "D37 U37"},
    {u"{LEFT 3}", "D37 U37 D37 U37 D37 U37"},
    {u"{LEFT 0}", ""},
    {u"{LEFT -2}", ""},
    {u"{LEFT x}", ""},
    {u"{LEFT  2}", "D37 U37 D37 U37"},        // leading blanks of the count are allowed
    {u"{LEFT +2}", "D37 U37 D37 U37"},
    {u"{LEFT 2 }", ""},                        // trailing blank: not a whole number
    {u"{LEFT 99999999999}", ""},               // out of range
    {u"{a 3}", "D65 U65 D65 U65 D65 U65"},
    {u"{A 3}", "D16 D65 U65 D65 U65 D65 U65 U16"},
    {u"{A 0}", "D16 U16"},                     // the Shift it needs is still pressed and released
    {u"{}}", "D16 D221 U221 U16"},
    {u"{} 2}", "D16 D221 U221 D221 U221 U16"},
    {u"{}", ""},                               // the text ends before the closing brace
    {u"{+}", "D16 D187 U187 U16"},
    {u"{^}", "D16 D54 U54 U16"},
    {u"{%}", "D16 D53 U53 U16"},
    {u"{~}", "D16 D192 U192 U16"},
    {u"{(}", "D16 D57 U57 U16"},
    {u"{)}", "D16 D48 U48 U16"},
    {u"{{}", "D16 D219 U219 U16"},
    {u"{NOSUCHKEY}x", "D88 U88"},
    {u"{ }x", "D88 U88"},
    {u"{RIGHT", ""},
    {u"{RIGHT 2", ""},
    {u"ab{RIGHT", "D65 U65 D66 U66"},          // what came before the broken brace is played
    {u"+(ab)c", "D16 D65 U65 D66 U66 U16 D67 U67"},
    {u"^a", "D17 D65 U65 U17"},
    {u"+^a", "D16 D17 D65 U65 U17 U16"},
    {u"%{F4}", "D18 D115 U115 U18"},
    {u"()", ""},
    {u")", "D16 D48 U48 U16"},
    {u"}", "D16 D221 U221 U16"},
    {u"x+", "D88 U88 D16 U16"},
    {u"~", "D13 U13"},
    {u"a~b", "D65 U65 D13 U13 D66 U66"},
    {u"(a(b)c)d", "D65 U65 D66 U66 D67 U67 D68 U68"},
    {u"(ab", "D65 U65 D66 U66"},               // a group without ")" ends with the text
    {u"+(a{RIGHT", "D16 D65 U65 U16"},         // a broken brace inside a group ends everything
    {u"A!", "D16 D65 U65 U16 D16 D49 U49 U16"},
    {u"{ENTER}{Esc}{ESCAPE}{bs}{BKSP}{BACKSPACE}", "D13 U13 D27 U27 D27 U27 D8 U8 D8 U8 D8 U8"},
    {u"{DEL}{DELETE}{INSERT}{HOME}{END}{PGUP}{PGDN}{UP}{DOWN}",
     "D46 U46 D46 U46 D45 U45 D36 U36 D35 U35 D33 U33 D34 U34 D38 U38 D40 U40"},
    {u"{CAPSLOCK}{NUMLOCK}{SCROLLOCK}{HELP}{PRTSC}{TAB}{BREAK}{CLEAR}",
     "D20 U20 D144 U144 D145 U145 D47 U47 D44 U44 D9 U9 D3 U3 D12 U12"},
    {u"{F1}{F10}{F16}{F17}", "D112 U112 D121 U121 D127 U127"},
    {u"{IME}{NON}{HENKAN}{SPACE}", "D25 U25 D29 U29 D28 U28 D32 U32"},
    {u"{Ｆ1}", ""},                            // only ASCII letters match without regard to case
    {u"あ", "T(あ)"},
    {u"+あ", "D16 T(あ) U16"},
    {u"{あ 2}", "T(あ) T(あ)"},
    {u"{\U0001F68C}", "T(\U0001F68C)"},         // a character outside the 16-bit range is one name
    {u"\U0001F68C!", "T(\U0001F68C) D16 D49 U49 U16"},
    {u"a\nb", "D65 U65 D13 U13 D66 U66"},       // line feed: Ctrl+Enter on the layout, Ctrl not used
};

class SendKeysTable : public ::testing::TestWithParam<KeysCase>
{
};

TEST_P(SendKeysTable, PlaysTheKeyEvents)
{
    KeyboardRecorder recorder;
    ScopedKeyboardPort use(&recorder);
    const QString text = QString::fromUtf16(GetParam().text);
    SendKeys(text);
    EXPECT_EQ(recorder.Events().toStdString(), std::string(GetParam().events)) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Keystrokes, SendKeysTable, ::testing::ValuesIn(kCases));

// Counts what is played without keeping it, for texts that play a great many
// events: presses and releases per key, and whether a release ever came for a
// key that was not down.
class CountingPort : public KeyboardPort
{
public:
    void keybd_event(std::uint8_t bVk, std::uint8_t, std::uint32_t dwFlags, std::uintptr_t) override
    {
        if (dwFlags & KEYEVENTF_KEYUP) {
            ++releases[bVk];
            if (held[bVk]-- == 0)
                releasedUnheld = true;
        } else {
            ++presses[bVk];
            ++held[bVk];
        }
    }
    std::int16_t VkKeyScanW(char16_t ch) override { return LayoutKeyScan(ch); }
    void TypeCharacter(char32_t) override { ++typed; }

    bool NothingHeld() const
    {
        for (int n : held) {
            if (n != 0)
                return false;
        }
        return true;
    }

    int presses[256] = {};
    int releases[256] = {};
    int held[256] = {};
    int typed = 0;
    bool releasedUnheld = false;
};

TEST(SendKeysLimits, RepeatCountIsCapped)
{
    struct
    {
        const char16_t *text;
        int presses;    // of the A key
        int shifts;
    } const cases[] = {
        {u"{a 99999999}", kMaxKeyRepeat, 0},
        {u"{A 2147483647}", kMaxKeyRepeat, 1},
        {u"{a 10000}", 10000, 0},
        {u"{a 10001}", kMaxKeyRepeat, 0},
        {u"{a 9999}", 9999, 0},
        {u"{a 99999999}{a 2}", kMaxKeyRepeat + 2, 0},
    };
    ASSERT_EQ(kMaxKeyRepeat, 10000);
    for (const auto &c : cases) {
        CountingPort port;
        ScopedKeyboardPort use(&port);
        SendKeys(QString::fromUtf16(c.text));
        EXPECT_EQ(port.presses[65], c.presses) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(port.releases[65], c.presses);
        EXPECT_EQ(port.presses[vk::Shift], c.shifts);
        EXPECT_TRUE(port.NothingHeld());
    }
    CountingPort port;
    ScopedKeyboardPort use(&port);
    SendKeys(QStringLiteral("{あ 99999999}"));
    EXPECT_EQ(port.typed, kMaxKeyRepeat);
}

TEST(SendKeysLimits, DeepNestingPlaysWithoutRecursion)
{
    // Each modifier and each bracket used to cost a level of recursion: a few
    // hundred thousand of them overflowed the stack.
    const int depth = 200000;
    {
        CountingPort port;
        ScopedKeyboardPort use(&port);
        SendKeys(QString(depth, u'+') + u'a');
        EXPECT_EQ(port.presses[vk::Shift], depth);
        EXPECT_EQ(port.presses[65], 1);
        EXPECT_TRUE(port.NothingHeld());
        EXPECT_FALSE(port.releasedUnheld);
    }
    {
        CountingPort port;
        ScopedKeyboardPort use(&port);
        SendKeys(QString(depth, u'(') + QStringLiteral("ab") + QString(depth, u')') + u'c');
        EXPECT_EQ(port.presses[65] + port.presses[66] + port.presses[67], 3);
        EXPECT_EQ(port.presses[vk::Shift], 0);
        EXPECT_TRUE(port.NothingHeld());
    }
    {
        CountingPort port;
        ScopedKeyboardPort use(&port);
        QString text;
        for (int i = 0; i < depth / 2; ++i)
            text += QStringLiteral("^(");
        SendKeys(text + u'x');
        EXPECT_EQ(port.presses[vk::Control], depth / 2);
        EXPECT_EQ(port.presses[88], 1);
        EXPECT_TRUE(port.NothingHeld());
        EXPECT_FALSE(port.releasedUnheld);
    }
    {
        // Only modifiers: each is pressed and released, in the reverse order.
        KeyboardRecorder recorder;
        ScopedKeyboardPort use(&recorder);
        SendKeys(QStringLiteral("+^%"));
        EXPECT_EQ(recorder.Events(), QStringLiteral("D16 D17 D18 U18 U17 U16"));
    }
}

TEST(KeyboardLayout, ScanAndTextAgree)
{
    // Every character the built-in layout types comes back as the key's text.
    for (char16_t ch = 0x20; ch < 0x7F; ++ch) {
        const std::int16_t scan = LayoutKeyScan(ch);
        ASSERT_NE(scan, -1) << int(ch);
        EXPECT_EQ(LayoutKeyText(std::uint8_t(scan & 0xFF), scan & 0x100), QString(QChar(ch))) << int(ch);
    }
    EXPECT_EQ(LayoutKeyScan(u'あ'), -1);
    EXPECT_EQ(LayoutKeyScan(u'\x01'), -1);
}

TEST(KeyboardLayout, VirtualKeysMapToQtKeys)
{
    struct
    {
        std::uint8_t code;
        bool shift;
        Qt::Key key;
    } const cases[] = {
        {vk::Right, false, Qt::Key_Right}, {vk::Left, false, Qt::Key_Left},     {vk::Return, false, Qt::Key_Return},
        {vk::Tab, true, Qt::Key_Backtab},  {65, false, Qt::Key_A},              {65, true, Qt::Key_A},
        {49, true, Qt::Key_Exclam},        {0xBA, false, Qt::Key_Semicolon},    {vk::F1 + 15, false, Qt::Key_F16},
        {vk::Kanji, false, Qt::Key_Kanji}, {vk::Convert, false, Qt::Key_Henkan}, {vk::Shift, false, Qt::Key_Shift},
        {7, false, Qt::Key_unknown},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QtKeyForVirtualKey(c.code, c.shift), c.key) << int(c.code) << ' ' << c.shift;
}

} // namespace
