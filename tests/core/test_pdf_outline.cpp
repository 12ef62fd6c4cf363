// The outline added to a PDF as an incremental update: the reader finds the
// stops and their poles on their pages, the old bytes stay as they were, and
// what it cannot read is passed on untouched; and parts joined into one PDF.
#include "io/pdf_join.h"
#include "io/pdf_outline.h"

#include <gtest/gtest.h>

namespace {

// A PDF of three empty pages, as a writer without outlines makes it.
QByteArray ThreePages(const QByteArray &title = "t")
{
    QByteArray out = "%PDF-1.4\n";
    std::vector<qsizetype> at;
    const auto object = [&](const QByteArray &body) {
        at.push_back(out.size());
        out += QByteArray::number(qsizetype(at.size())) + " 0 obj\n" + body + "\nendobj\n";
    };
    object("<<\n/Title (" + title + ")\n>>");
    object("<<\n/Type /Catalog\n/Pages 3 0 R\n>>");
    object("<<\n/Type /Pages\n/Kids \n[\n4 0 R\n5 0 R\n6 0 R\n]\n/Count 3\n>>");
    for (int i = 0; i < 3; ++i)
        object("<<\n/Type /Page\n/Parent 3 0 R\n/MediaBox [0 0 595 842]\n>>");
    const qsizetype xref = out.size();
    out += "xref\n0 7\n0000000000 65535 f \n";
    for (const qsizetype a : at)
        out += QByteArray::number(a).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<<\n/Size 7\n/Info 1 0 R\n/Root 2 0 R\n>>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

TEST(PdfOutline, StopsAndTheirPolesOnTheirPages)
{
    const QByteArray pdf = ThreePages();
    EXPECT_TRUE(pdf::OutlineOf(pdf).isEmpty());
    const std::vector<pdf::OutlineItem> items{
        {QStringLiteral("目次"), 0, {}},
        {QStringLiteral("天満屋"), 1, {{QStringLiteral("1番のりば"), 1, {}}, {QStringLiteral("2番のりば（T2）"), 2, {}}}},
    };
    const QByteArray with = pdf::WithOutline(pdf, items);
    EXPECT_TRUE(with.startsWith(pdf));
    EXPECT_EQ(pdf::OutlineOf(with),
              (QStringList{QStringLiteral("目次 0"), QStringLiteral("天満屋 1"), QStringLiteral("  1番のりば 1"),
                           QStringLiteral("  2番のりば（T2） 2")}));
    // An outline once is enough; what is no PDF passes untouched.
    EXPECT_EQ(pdf::WithOutline(with, items), with);
    EXPECT_EQ(pdf::WithOutline("not a pdf", items), QByteArray("not a pdf"));
    EXPECT_EQ(pdf::WithOutline(pdf, {}), pdf);
    const QByteArray cut = pdf.left(pdf.size() / 2), bad = QByteArray(pdf).replace("xref\n0 7\n", "xref\n0 70\n");
    EXPECT_EQ(pdf::WithOutline(cut, items), cut);
    EXPECT_EQ(pdf::WithOutline(bad, items), bad);
}

// Parts joined: their pages one after the other in one PDF the outline can
// be added to, the first part's document information kept; a part that is
// no PDF spoils the whole.
TEST(PdfJoin, ThePartsPagesInOrderInOneFile)
{
    const QByteArray joined = pdf::Joined({ThreePages("first"), ThreePages("second"), ThreePages("third")});
    ASSERT_TRUE(joined.startsWith("%PDF")) << joined.left(200).toStdString();
    EXPECT_TRUE(joined.contains("(first)"));
    EXPECT_FALSE(joined.contains("(second)"));
    const std::vector<pdf::OutlineItem> items{{QStringLiteral("a"), 0, {}}, {QStringLiteral("b"), 4, {}}, {QStringLiteral("c"), 8, {}}};
    EXPECT_EQ(pdf::OutlineOf(pdf::WithOutline(joined, items)),
              (QStringList{QStringLiteral("a 0"), QStringLiteral("b 4"), QStringLiteral("c 8")}));
    EXPECT_EQ(pdf::Joined({ThreePages()}), ThreePages());
    EXPECT_TRUE(pdf::Joined({ThreePages(), "not a pdf"}).isEmpty());
    EXPECT_TRUE(pdf::Joined({}).isEmpty());
}

} // namespace
