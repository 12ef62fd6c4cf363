// Command lines by the Windows C runtime's rules, the form in which the
// program hands every "run this" to the process launcher. Properties: for any
// text, split → quote every entry → join with blanks → split gives the same
// list; for any list of arguments (with a program name, which holds no
// quote), quote → join → split gives the list back; an argument quoted
// "always" comes back as one argument too; only a text of blanks and tabs
// splits into nothing; and a text without quotes and backslashes splits into
// its blank-separated words.
//
// fuzz-options: -max_len=4096
#include "fuzz_support.h"

#include "platform/process.h"

namespace {

QString Join(const QStringList &list)
{
    QString out;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i == 0)
            // The program name knows no backslash escapes: quotes only group.
            out += u'"' + list[0] + u'"';
        else
            out += u' ' + QuoteCommandArgument(list[i]);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::Input in(data, size);
    const bool utf16 = in.Flag();
    const QByteArray raw = in.Rest();
    const QString text = utf16 ? fuzz::Utf16Of(raw) : QString::fromUtf8(raw);

    // Any text: its split survives quoting.
    const QStringList split = SplitCommandLine(text);
    bool onlyBlanks = true;
    for (const QChar c : text)
        onlyBlanks = onlyBlanks && (c == u' ' || c == u'\t');
    FUZZ_CHECK(split.isEmpty() == onlyBlanks, fuzz::Show(text));
    if (!split.isEmpty()) {
        FUZZ_CHECK(!split[0].contains(u'"'), fuzz::Show(text));
        FUZZ_CHECK(SplitCommandLine(Join(split)) == split, fuzz::Show(text) + " -> " + fuzz::Show(Join(split)));
    }

    // Without quotes and backslashes a command line is its blank-separated words.
    if (!text.contains(u'"') && !text.contains(u'\\')) {
        QStringList words;
        for (const QString &w : text.split(u' '))
            words << w.split(u'\t', Qt::SkipEmptyParts);
        FUZZ_CHECK(split == words, fuzz::Show(text));
    }

    // The text's parts as a list of arguments: the first part, without its
    // quotes, as the program name.
    QStringList list = text.split(u'\x01');
    list[0].remove(u'"');
    FUZZ_CHECK(SplitCommandLine(Join(list)) == list, fuzz::Show(Join(list)));
    for (const QString &arg : list) {
        const QString always = QuoteCommandArgument(arg, true);
        FUZZ_CHECK(always.startsWith(u'"') && always.endsWith(u'"'));
        FUZZ_CHECK(SplitCommandLine(QStringLiteral("p ") + always) == (QStringList{QStringLiteral("p"), arg}),
                   fuzz::Show(always));
    }
    return 0;
}
