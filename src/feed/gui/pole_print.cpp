#include "feed/gui/pole_print.h"

#include "feed/gui/pdf_file.h"
#include "feed/gui/print_font.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRawFont>
#include <QSet>
#include <QTextLayout>

#include <algorithm>
#include <map>

namespace feed {

PolePrint PrintedPole(const Reading &reading, const StopTimetable &table, const QString &validity)
{
    PolePrint pole;
    if (table.stop < 0)
        return pole;
    pole.name = reading.stops[size_t(table.stop)].name;
    // The directions: the headsigns of its departures, the commonest first.
    std::map<QString, int> headsigns;
    for (const auto &column : table.columns) {
        for (const auto &hour : column.hours) {
            for (const Departure &d : hour) {
                const Trip &trip = reading.trips[size_t(reading.stopTimes[size_t(d.row)].trip)];
                if (!trip.headsign.isEmpty())
                    ++headsigns[trip.headsign];
            }
        }
    }
    std::vector<std::pair<QString, int>> order(headsigns.begin(), headsigns.end());
    std::stable_sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    QStringList directions;
    for (size_t i = 0; i < order.size() && i < 4; ++i)
        directions << order[i].first;
    if (!directions.isEmpty())
        pole.direction = directions.join(QStringLiteral("・")) + (order.size() > 4 ? QStringLiteral("ほか") : QString())
                         + QStringLiteral("方面");
    for (const auto &column : table.columns)
        pole.columns << column.title;
    for (int hour = table.firstHour; hour <= table.lastHour; ++hour) {
        std::vector<QStringList> line;
        for (const auto &column : table.columns) {
            QStringList minutes;
            if (size_t(hour) < column.hours.size()) {
                for (const Departure &d : column.hours[size_t(hour)])
                    minutes << DepartureText(reading, table, d);
            }
            line.push_back(minutes);
        }
        pole.hours.push_back(hour);
        pole.minutes.push_back(std::move(line));
    }
    pole.legend = MarkLegend(reading, table);
    QStringList foot;
    if (!reading.publisherName.isEmpty())
        foot << reading.publisherName;
    if (!validity.isEmpty())
        foot << QStringLiteral("有効期間 ") + validity;
    pole.footer = foot.join(QStringLiteral("　"));
    return pole;
}

namespace {

// How one pole lies out at a size of the minutes' font.
struct Layout
{
    double minutePoints = 0;
    double tokenWidth = 0;          // one minute with its marks, and a gap
    double lineHeight = 0;
    int perLine = 1;                // minutes a column's line holds
    std::vector<int> lines;         // per hour
    double Height(size_t from, size_t to, double pad) const
    {
        double h = 0;
        for (size_t i = from; i < to; ++i)
            h += lines[i] * lineHeight + pad;
        return h;
    }
};

// The marks after a minute are set smaller than the minute.
constexpr double kMarkScale = 0.55;

double TokenWidth(const QFontMetricsF &minute, const QFontMetricsF &mark, const QString &token)
{
    return minute.horizontalAdvance(token.left(2)) + mark.horizontalAdvance(token.mid(2));
}

Layout LayOut(const PolePrint &pole, QPagedPaintDevice &device, double points, double columnWidth)
{
    Layout layout;
    layout.minutePoints = points;
    const QFontMetricsF metrics(PrintFont(points, true), &device);
    const QFontMetricsF markMetrics(PrintFont(points * kMarkScale), &device);
    // Minutes are two digits of one width; only the marks after them differ.
    QSet<QString> suffixes;
    for (const auto &hour : pole.minutes) {
        for (const QStringList &cell : hour) {
            for (const QString &m : cell) {
                if (m.size() > 2)
                    suffixes.insert(m.mid(2));
            }
        }
    }
    double widest = metrics.horizontalAdvance(QStringLiteral("00"));
    for (const QString &suffix : suffixes)
        widest = std::max(widest, TokenWidth(metrics, markMetrics, QStringLiteral("00") + suffix));
    layout.tokenWidth = widest + metrics.horizontalAdvance(QStringLiteral(" "));
    layout.lineHeight = metrics.height() * 1.1;
    layout.perLine = std::max(1, int((columnWidth - metrics.horizontalAdvance(QStringLiteral(" "))) / layout.tokenWidth));
    for (const auto &hour : pole.minutes) {
        int most = 1;
        for (const QStringList &cell : hour)
            most = std::max(most, int((cell.size() + layout.perLine - 1) / layout.perLine));
        layout.lines.push_back(most);
    }
    return layout;
}

// Draws text wrapped in the width from top; the height it took.
double Wrapped(QPainter &p, const QFont &font, double left, double top, double width, const QString &text, int flags = 0)
{
    if (text.isEmpty())
        return 0;
    p.setFont(font);
    const QRectF box = p.boundingRect(QRectF(left, top, width, 1e6), Qt::TextWordWrap | Qt::TextWrapAnywhere | flags, text);
    p.drawText(QRectF(left, top, width, box.height()), Qt::TextWordWrap | Qt::TextWrapAnywhere | flags, text);
    return box.height();
}

// The minutes of a page drawn as a few runs of glyphs rather than a text
// each: every distinct text is shaped once (with the fonts standing in for
// characters the first lacks), and its glyphs join the page's run of their
// font; a page of a thousand minutes is then a handful of drawings.
class GlyphBatch
{
public:
    explicit GlyphBatch(QPaintDevice &device) : m_device(device) {}

    // The fonts texts are added in; a font's number for Add.
    int FontOf(const QFont &font)
    {
        for (size_t i = 0; i < m_fonts.size(); ++i) {
            if (m_fonts[i].font == font)
                return int(i);
        }
        m_fonts.push_back({font, {}});
        return int(m_fonts.size()) - 1;
    }

    // text with its top left at, centred in a line of height.
    void Add(const QString &text, int fontIndex, QPointF at, double height)
    {
        Font &font = m_fonts[size_t(fontIndex)];
        auto it = font.shaped.find(text);
        if (it == font.shaped.end()) {
            QTextLayout layout(text, font.font, &m_device);
            layout.beginLayout();
            QTextLine line = layout.createLine();
            line.setLineWidth(1e6);
            layout.endLayout();
            Shaped shaped;
            shaped.height = line.height();
            for (const QGlyphRun &run : layout.glyphRuns())
                shaped.runs.push_back({PendingOf(run.rawFont()), run.glyphIndexes(), run.positions()});
            it = font.shaped.insert(text, shaped);
        }
        const QPointF offset = at + QPointF(0, (height - it->height) / 2);
        for (const Shaped::Run &run : it->runs) {
            Pending &pending = m_pending[size_t(run.pending)];
            pending.glyphs += run.glyphs;
            for (const QPointF &p : run.positions)
                pending.positions.push_back(p + offset);
        }
    }

    void Flush(QPainter &p)
    {
        for (Pending &pending : m_pending) {
            if (pending.glyphs.isEmpty())
                continue;
            QGlyphRun run;
            run.setRawFont(pending.font);
            run.setGlyphIndexes(pending.glyphs);
            run.setPositions(pending.positions);
            p.drawGlyphRun(QPointF(0, 0), run);
            pending.glyphs.clear();
            pending.positions.clear();
        }
    }

private:
    struct Shaped
    {
        struct Run
        {
            int pending;   // into m_pending: its font's
            QList<quint32> glyphs;
            QList<QPointF> positions;
        };
        std::vector<Run> runs;
        double height = 0;
    };
    struct Font
    {
        QFont font;
        QHash<QString, Shaped> shaped;
    };
    struct Pending
    {
        QRawFont font;
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };
    int PendingOf(const QRawFont &font)
    {
        for (size_t i = 0; i < m_pending.size(); ++i) {
            if (m_pending[i].font == font)
                return int(i);
        }
        m_pending.push_back({font, {}, {}});
        return int(m_pending.size()) - 1;
    }

    QPaintDevice &m_device;
    std::vector<Font> m_fonts;
    std::vector<Pending> m_pending;
};

} // namespace

int PaintPoles(QPainter &p, QPagedPaintDevice &device, const std::vector<PolePrint> &poles)
{
    int pages = 0;
    const QRectF page(0, 0, device.width(), device.height());
    const double margin = page.width() * 0.06;
    const QRectF area = page.adjusted(margin, margin, -margin, -margin);
    const QFont titleFont = PrintFont(24, true), directionFont = PrintFont(13), headFont = PrintFont(12, true),
                hourFont = PrintFont(14, true), smallFont = PrintFont(9);
    const QFontMetricsF headMetrics(headFont, &device), hourMetrics(hourFont, &device), smallMetrics(smallFont, &device);
    const double pad = headMetrics.height() * 0.35;
    GlyphBatch batch(device);
    for (const PolePrint &pole : poles) {
        const double hourWidth = hourMetrics.horizontalAdvance(QStringLiteral("24")) + 2 * pad;
        const int columns = std::max(1, int(pole.columns.size()));
        const double columnWidth = (area.width() - hourWidth) / columns;
        // The title and the foot as they will stand, to know the room between.
        p.setFont(titleFont);
        const double titleHeight = p.boundingRect(QRectF(0, 0, area.width(), 1e6), Qt::TextWordWrap | Qt::TextWrapAnywhere, pole.name).height();
        p.setFont(directionFont);
        const double directionHeight =
            pole.direction.isEmpty() ? 0
                                     : p.boundingRect(QRectF(0, 0, area.width(), 1e6), Qt::TextWordWrap, pole.direction).height();
        p.setFont(smallFont);
        const QString legend = pole.legend.join(QStringLiteral("　"));
        const double legendHeight =
            legend.isEmpty() ? 0 : p.boundingRect(QRectF(0, 0, area.width(), 1e6), Qt::TextWordWrap, legend).height() + pad;
        const double footHeight = smallMetrics.height() + pad;
        const double headHeight = headMetrics.height() + 2 * pad;
        const double room = area.height() - titleHeight - directionHeight - pad - headHeight - legendHeight - footHeight;
        // The largest minutes that fit one page; at the smallest, as many pages as it takes.
        Layout layout;
        for (double points = 20; points >= 8; points -= 1) {
            layout = LayOut(pole, device, points, columnWidth);
            if (layout.Height(0, pole.hours.size(), pad) <= room)
                break;
        }
        const QFont minuteFont = PrintFont(layout.minutePoints, true), markFont = PrintFont(layout.minutePoints * kMarkScale);
        const QFontMetricsF minuteMetrics(minuteFont, &device);
        const int minuteFontIndex = batch.FontOf(minuteFont), markFontIndex = batch.FontOf(markFont),
                  hourFontIndex = batch.FontOf(hourFont);
        const double minuteWidth = minuteMetrics.horizontalAdvance(QStringLiteral("00"));
        size_t hour = 0;
        do {
            if (pages > 0)
                device.newPage();
            ++pages;
            double y = area.top();
            p.setPen(Qt::black);
            y += Wrapped(p, titleFont, area.left(), y, area.width(), pole.name);
            if (!pole.direction.isEmpty())
                y += Wrapped(p, directionFont, area.left(), y, area.width(), pole.direction);
            y += pad;
            // The head: the day types.
            p.setFont(headFont);
            const QRectF head(area.left(), y, area.width(), headHeight);
            p.fillRect(head, QColor(230, 230, 230));
            p.drawText(QRectF(area.left(), y, hourWidth, headHeight), Qt::AlignCenter, QStringLiteral("時"));
            for (int c = 0; c < int(pole.columns.size()); ++c)
                p.drawText(QRectF(area.left() + hourWidth + c * columnWidth, y, columnWidth, headHeight), Qt::AlignCenter,
                           pole.columns[c]);
            const double tableTop = y;
            y += headHeight;
            const double bottom = area.top() + area.height() - legendHeight - footHeight;
            // The hours that fit this page (at least one).
            const size_t from = hour;
            while (hour < pole.hours.size()
                   && (hour == from || y + layout.lines[hour] * layout.lineHeight + pad <= bottom)) {
                const double rowHeight = layout.lines[hour] * layout.lineHeight + pad;
                if (hour % 2 == 1)
                    p.fillRect(QRectF(area.left(), y, area.width(), rowHeight), QColor(246, 246, 246));
                const QString hourText = QString::number(pole.hours[hour]);
                batch.Add(hourText, hourFontIndex,
                          QPointF(area.left() + (hourWidth - hourMetrics.horizontalAdvance(hourText)) / 2, y), rowHeight);
                for (int c = 0; c < int(pole.columns.size()); ++c) {
                    const QStringList &cell = pole.minutes[hour][size_t(c)];
                    for (int i = 0; i < cell.size(); ++i) {
                        const double x = area.left() + hourWidth + c * columnWidth + pad / 2 + (i % layout.perLine) * layout.tokenWidth;
                        const double top = y + pad / 2 + (i / layout.perLine) * layout.lineHeight;
                        // The minute large, its marks small beside it, raised.
                        batch.Add(cell[i].left(2), minuteFontIndex, QPointF(x, top), layout.lineHeight);
                        if (cell[i].size() > 2)
                            batch.Add(cell[i].mid(2), markFontIndex, QPointF(x + minuteWidth, top), layout.lineHeight * 0.7);
                    }
                }
                p.setPen(QPen(QColor(160, 160, 160), 0));
                p.drawLine(QPointF(area.left(), y + rowHeight), QPointF(area.right(), y + rowHeight));
                p.setPen(Qt::black);
                y += rowHeight;
                ++hour;
            }
            batch.Flush(p);
            // The frame and the lines between the columns.
            p.setPen(QPen(Qt::black, 0));
            p.drawRect(QRectF(area.left(), tableTop, area.width(), y - tableTop));
            for (int c = 0; c < columns; ++c) {
                const double x = area.left() + hourWidth + c * columnWidth;
                p.drawLine(QPointF(x, tableTop), QPointF(x, y));
            }
            double foot = area.top() + area.height() - footHeight - legendHeight;
            if (!legend.isEmpty())
                Wrapped(p, smallFont, area.left(), foot + pad / 2, area.width(), legend);
            foot = area.top() + area.height() - smallMetrics.height();
            p.setFont(smallFont);
            const QString footer = hour < pole.hours.size() ? pole.footer + QStringLiteral("　（次のページに続く）") : pole.footer;
            p.drawText(QRectF(area.left(), foot, area.width(), smallMetrics.height()), Qt::AlignRight | Qt::AlignVCenter, footer);
        } while (hour < pole.hours.size());
    }
    return pages;
}

bool WritePolesPdf(const QString &path, const QString &title, const std::vector<PolePrint> &poles)
{
    return WritePdfFile(path, title, QPageSize::A4, QPageLayout::Portrait, [&](QPagedPaintDevice &device) {
        QPainter painter;
        return painter.begin(&device) ? PaintPoles(painter, device, poles) : 0;
    });
}

} // namespace feed
