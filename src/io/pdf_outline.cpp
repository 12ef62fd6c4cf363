/*
 * Reads as much of a PDF's structure as is needed to append an outline to it or to list the one it
 * has. Both entry points begin with Reader::Read, which follows the cross-reference tables back
 * from the end of the bytes and fills the offsets that Object and Pages look up. WithOutline then
 * collects the page objects, numbers the new objects from the old /Size on, and appends them with
 * a new catalog, table and trailer that point back to the old table. Bytes it cannot read come
 * back unchanged. OutlineOf follows the /First and /Next links instead and writes one line for
 * each item.
 */
#include "io/pdf_outline.h"

#include <QRegularExpression>
#include <QStringList>

#include <map>

namespace pdf {

namespace {

// The objects' places from the cross-reference tables, the newest first.
struct Reader
{
    // A reference, not a copy: the caller's bytes have to outlive the Reader.
    const QByteArray &bytes;
    std::map<int, qsizetype> offsets;
    int size = 0, root = -1, info = -1;
    qsizetype startXref = -1;

    // Finds the first "key number generation R" and gives the object number, or -1 when there is
    // none: "/Root 12 0 R" gives 12. Because a reference must follow the key, "/Type /Pages /Kids"
    // does not match for "/Pages".
    static int RefAfter(const QByteArray &text, const char *key)
    {
        const QRegularExpression re(QStringLiteral("%1\\s+(\\d+)\\s+\\d+\\s+R").arg(QRegularExpression::escape(QLatin1String(key))));
        const QRegularExpressionMatch m = re.match(QString::fromLatin1(text));
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }

    bool Read()
    {
        // Each incremental update ends with its own startxref, so the last one leads to the newest
        // table.
        const qsizetype at = bytes.lastIndexOf("startxref");
        if (at < 0)
            return false;
        bool ok = false;
        startXref = bytes.mid(at + 9, 24).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
        if (!ok)
            return false;
        // The limit on sections ends the loop even when /Prev entries lead back to a table already
        // read.
        for (qsizetype xref = startXref, sections = 0; xref >= 0 && xref < bytes.size() && sections < 256; ++sections) {
            if (!bytes.mid(xref, 4).startsWith("xref"))
                return false;   // a cross-reference stream: not read here
            qsizetype pos = bytes.indexOf('\n', xref) + 1;
            const qsizetype trailer = bytes.indexOf("trailer", pos);
            if (pos <= 0 || trailer < 0)
                return false;
            while (pos < trailer) {
                const qsizetype end = bytes.indexOf('\n', pos);
                if (end < 0)
                    return false;
                // A subsection starts with a line of two numbers, the first object and the count.
                // Any other line, such as a blank one before the trailer, ends the table.
                const QList<QByteArray> head = bytes.mid(pos, end - pos).trimmed().split(' ');
                if (head.size() != 2)
                    break;
                const int first = head[0].toInt(), count = head[1].toInt();
                pos = end + 1;
                // Entries are 20 bytes each. Testing the whole run against the trailer first keeps
                // the fixed positions read below inside the bytes.
                if (count < 0 || pos + qsizetype(count) * 20 > trailer)
                    return false;
                for (int i = 0; i < count; ++i, pos += 20) {
                    // An entry is a ten-digit offset, a space, a five-digit generation, a space
                    // and then the letter at position 17, where n marks an object in use. Tables
                    // are read newest first and emplace leaves an existing key alone, so the
                    // newest offset of an object wins.
                    if (bytes.at(pos + 17) == 'n')
                        offsets.emplace(first + i, bytes.mid(pos, 10).toLongLong());
                }
            }
            const qsizetype close = bytes.indexOf("startxref", trailer);
            const QByteArray dict = bytes.mid(trailer, close - trailer);
            // Only the newest trailer sets these: size is still 0 in the first round alone, as
            // long as that trailer has a /Size.
            if (size == 0) {
                const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("/Size\\s+(\\d+)")).match(QString::fromLatin1(dict));
                size = m.captured(1).toInt();
                root = RefAfter(dict, "/Root");
                info = RefAfter(dict, "/Info");
            }
            const QRegularExpressionMatch prev = QRegularExpression(QStringLiteral("/Prev\\s+(\\d+)")).match(QString::fromLatin1(dict));
            xref = prev.hasMatch() ? prev.captured(1).toLongLong() : -1;
        }
        return size > 0 && root >= 0;
    }

    // The object's body between "obj" and "endobj".
    QByteArray Object(int number) const
    {
        const auto it = offsets.find(number);
        if (it == offsets.end())
            return QByteArray();
        // The offset points at the object's number, as in "12 0 obj", so the search passes the
        // number and generation.
        const qsizetype begin = bytes.indexOf("obj", it->second);
        const qsizetype end = bytes.indexOf("endobj", begin);
        return begin < 0 || end < 0 ? QByteArray() : bytes.mid(begin + 3, end - begin - 3);
    }

    // The pages in order, through the page tree.
    void Pages(int node, std::vector<int> &out, int depth = 0) const
    {
        const QByteArray body = Object(node);
        // The depth limit stops the descent if a node's kids lead back to the node itself.
        if (depth > 32 || body.isEmpty())
            return;
        if (!body.contains("/Pages") || body.contains("/Type /Page\n") || body.contains("/Type /Page ")
            || body.contains("/Type/Page/") || !body.contains("/Kids")) {
            out.push_back(node);
            return;
        }
        const qsizetype kids = body.indexOf("/Kids");
        const qsizetype open = body.indexOf('[', kids), close = body.indexOf(']', open);
        const QRegularExpression ref(QStringLiteral("(\\d+)\\s+\\d+\\s+R"));
        // The references are followed in the order of /Kids, which is the order of the pages, so a
        // position in out is a page number from 0.
        auto it = ref.globalMatch(QString::fromLatin1(body.mid(open + 1, close - open - 1)));
        while (it.hasNext())
            Pages(it.next().captured(1).toInt(), out, depth + 1);
    }
};

QByteArray Text(const QString &text)
{
    QByteArray hex = "<FEFF";
    // Adding 0x10000 makes each number five hex digits, and mid(1) drops the leading 1, which
    // keeps the zeros: "A" is 10041 and gives 0041. Characters outside the basic plane go out as
    // their two surrogates, as UTF-16 needs.
    for (const QChar c : text)
        hex += QByteArray::number(c.unicode() + 0x10000, 16).mid(1).toUpper();
    return hex + '>';
}

// Takes the digits without the opening bracket, as OutlineOf cuts them out. Starting at 4 skips
// the FEFF mark, so FEFF0041 gives "A".
QString FromText(const QByteArray &hex)
{
    QString out;
    for (qsizetype i = 4; i + 4 <= hex.size(); i += 4)
        out += QChar(char16_t(hex.mid(i, 4).toUInt(nullptr, 16)));
    return out;
}

} // namespace

QByteArray WithOutline(const QByteArray &bytes, const std::vector<OutlineItem> &items)
{
    Reader reader{bytes, {}, 0, -1, -1, -1};
    if (items.empty() || !reader.Read())
        return bytes;
    std::vector<int> pages;
    const QByteArray catalog = reader.Object(reader.root);
    const int pagesRoot = Reader::RefAfter(catalog, "/Pages");
    // A catalog that already names an outline is left alone, as a second /Outlines key would clash
    // with the first.
    if (pagesRoot < 0 || catalog.contains("/Outlines"))
        return bytes;
    reader.Pages(pagesRoot, pages);
    if (pages.empty())
        return bytes;

    // Numbers for the outline's objects: its root, then each item depth first.
    int next = reader.size;
    // /Size is one more than the highest object number, so it is the first free one.
    const int outlineRoot = next++;
    struct Numbered
    {
        // Points into the caller's items, which must stay in place until the objects are written.
        // The other fields are object numbers, not positions in all, and -1 means no such link.
        const OutlineItem *item;
        int number, parent, prev, nextSibling, first, last, count;
    };
    std::vector<Numbered> all;
    // Numbers one level and everything below it, and returns the first and last number of that
    // level for the parent's links. With the root at 10, an item A with one child and then an item
    // B get 11, 12 and 13, so A's next sibling is 13.
    const auto number = [&](auto &&self, const std::vector<OutlineItem> &level, int parent) -> std::pair<int, int> {
        std::vector<size_t> mine;
        for (const OutlineItem &item : level) {
            all.push_back({&item, next++, parent, -1, -1, -1, -1, 0});
            mine.push_back(all.size() - 1);
            const auto [first, last] = self(self, item.children, all.back().number);
            // Taken only after the recursion, because push_back there may move the elements of
            // all. That is also why mine holds positions and not pointers.
            Numbered &n = all[mine.back()];
            n.first = first;
            n.last = last;
            n.count = -int(item.children.size());   // closed
        }
        for (size_t i = 0; i < mine.size(); ++i) {
            all[mine[i]].prev = i > 0 ? all[mine[i - 1]].number : -1;
            all[mine[i]].nextSibling = i + 1 < mine.size() ? all[mine[i + 1]].number : -1;
        }
        return mine.empty() ? std::pair{-1, -1} : std::pair{all[mine.front()].number, all[mine.back()].number};
    };
    const auto [first, last] = number(number, items, outlineRoot);

    QByteArray out = bytes;
    if (!out.endsWith('\n'))
        out += '\n';
    std::map<int, qsizetype> written;
    const auto ref = [](int n) { return QByteArray::number(n) + " 0 R"; };
    // The offset is noted before the object is appended. As out begins with the old bytes, it
    // counts from the start of the file.
    written[outlineRoot] = out.size();
    out += QByteArray::number(outlineRoot) + " 0 obj\n<< /Type /Outlines /First " + ref(first) + " /Last " + ref(last)
           + " /Count " + QByteArray::number(qsizetype(items.size())) + " >>\nendobj\n";
    for (const Numbered &n : all) {
        written[n.number] = out.size();
        // A page number outside the document goes to the nearest page. The list was found not to
        // be empty above, so the upper bound is at least 0.
        const int page = std::clamp(n.item->page, 0, int(pages.size()) - 1);
        out += QByteArray::number(n.number) + " 0 obj\n<< /Title " + Text(n.item->title) + " /Parent " + ref(n.parent);
        if (n.prev >= 0)
            out += " /Prev " + ref(n.prev);
        if (n.nextSibling >= 0)
            out += " /Next " + ref(n.nextSibling);
        if (n.first >= 0)
            out += " /First " + ref(n.first) + " /Last " + ref(n.last) + " /Count " + QByteArray::number(n.count);
        // The nulls leave the reader's position and zoom as they are; only the page changes.
        out += " /Dest [" + ref(pages[size_t(page)]) + " /XYZ null null null] >>\nendobj\n";
    }
    // The catalog again, with the outline shown when the file opens.
    QByteArray dict = catalog.trimmed();
    dict.chop(2);   // its closing ">>"
    // The catalog keeps its object number, and the entry in the newer table takes the place of the
    // old one.
    written[reader.root] = out.size();
    out += QByteArray::number(reader.root) + " 0 obj\n" + dict.trimmed() + "\n/Outlines " + ref(outlineRoot)
           + "\n/PageMode /UseOutlines\n>>\nendobj\n";
    const qsizetype xref = out.size();
    out += "xref\n0 1\n0000000000 65535 f \n";
    // The map is in number order, and each run of consecutive numbers becomes one subsection:
    // objects 1, 10, 11 and 12 give the headers "1 1" and "10 3".
    for (auto it = written.begin(); it != written.end();) {
        auto end = it;
        int count = 0;
        while (end != written.end() && end->first == it->first + count) {
            ++end;
            ++count;
        }
        out += QByteArray::number(it->first) + ' ' + QByteArray::number(count) + '\n';
        // The space before the line feed is needed: it makes the entry the 20 bytes that the
        // format fixes and that Read steps by.
        for (; it != end; ++it)
            out += QByteArray::number(it->second).rightJustified(10, '0') + " 00000 n \n";
    }
    out += "trailer\n<< /Size " + QByteArray::number(next) + " /Root " + ref(reader.root);
    if (reader.info >= 0)
        out += " /Info " + ref(reader.info);
    // /Prev leads to the old table, where the unchanged objects are still found.
    out += " /Prev " + QByteArray::number(reader.startXref) + " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

QStringList OutlineOf(const QByteArray &bytes)
{
    QStringList out;
    Reader reader{bytes, {}, 0, -1, -1, -1};
    if (!reader.Read())
        return out;
    const QByteArray catalog = reader.Object(reader.root);
    std::vector<int> pages;
    reader.Pages(Reader::RefAfter(catalog, "/Pages"), pages);
    const int root = Reader::RefAfter(catalog, "/Outlines");
    if (root < 0)
        return out;
    const auto walk = [&](auto &&self, int item, int depth) -> void {
        // An item without /Next gives -1 and ends its level. The guard bounds a level whose links
        // run in a circle.
        for (int guard = 0; item >= 0 && guard < 1000000; ++guard) {
            const QByteArray body = reader.Object(item);
            const qsizetype t = body.indexOf("/Title <");
            const QByteArray hex = t < 0 ? QByteArray() : body.mid(t + 8, body.indexOf('>', t) - t - 8);
            const qsizetype d = body.indexOf("/Dest [");
            const int page = d < 0 ? -1 : body.mid(d + 7).split(' ').value(0).toInt();
            const auto at = std::find(pages.begin(), pages.end(), page);
            // The page is shown by its position in pages. A destination that is not among them
            // shows the number of pages instead.
            out << QString(depth * 2, u' ') + FromText(hex) + u' ' + QString::number(at - pages.begin());
            self(self, Reader::RefAfter(body, "/First"), depth + 1);
            item = Reader::RefAfter(body, "/Next");
        }
    };
    walk(walk, Reader::RefAfter(reader.Object(root), "/First"), 0);
    return out;
}

} // namespace pdf
