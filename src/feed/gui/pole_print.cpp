#include "feed/gui/pole_print.h"

#include "check/entity_names.h"
#include "feed/gui/pdf_file.h"
#include "feed/gui/print_font.h"
#include "feed/pole_marks.h"
#include "io/pdf_join.h"
#include "io/pdf_outline.h"
#include "tools/parallel_for.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QSet>
#include <QTextLayout>

#include <algorithm>
#include <barrier>
#include <map>
#include <system_error>
#include <thread>

namespace feed {

QString PolePrint::Label() const
{
    QStringList parts{name};
    if (!platform.isEmpty())
        parts[0] += u' ' + platform;
    if (!direction.isEmpty())
        parts << direction;
    return parts.join(QStringLiteral("　"));
}

PolePrint PrintedPole(const Reading &reading, const StopTimetable &table, const QString &validity)
{
    PolePrint pole;
    if (table.stop < 0)
        return pole;
    const Stop &stop = reading.stops[size_t(table.stop)];
    pole.name = stop.name;
    pole.stopId = stop.id;
    if (table.stops.size() > 1 && table.poleMarks)
        pole.platform = QStringLiteral("すべてののりば");
    else if (!stop.platform.isEmpty())
        pole.platform = check::PoleName(QString(), stop.platform).trimmed();
    // The directions: where its departures go, the commonest first.
    std::map<QString, int> headsigns;
    for (const auto &column : table.columns) {
        for (const auto &hour : column.hours) {
            for (const Departure &d : hour) {
                if (const QString to = DestinationOf(reading, reading.stopTimes[size_t(d.row)].trip); !to.isEmpty())
                    ++headsigns[to];
            }
        }
    }
    std::vector<std::pair<QString, int>> order(headsigns.begin(), headsigns.end());
    std::stable_sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    QStringList directions;
    for (size_t i = 0; i < order.size() && i < 4; ++i) {
        QString to = order[i].first;
        if (to.endsWith(u'行') && to.size() > 1)
            to.chop(1);
        if (to.endsWith(QStringLiteral("方面")))
            to.chop(2);
        if (!directions.contains(to))
            directions << to;
    }
    if (!directions.isEmpty())
        pole.direction = directions.join(QStringLiteral("・")) + (order.size() > 4 ? QStringLiteral("ほか") : QString())
                         + QStringLiteral("方面");
    for (const auto &column : table.columns)
        pole.columns << column.title;

    // The legend: the kinds of destination, the trips' own symbols, the のりば.
    const PoleMarks marks = MarksOfPole(reading, table);
    for (size_t m = 0; m < marks.marks.size(); ++m) {
        pole.legend.push_back({m == 0 ? QStringLiteral("無印") : marks.marks[m].symbol, marks.marks[m].text});
        if (m == 0)
            pole.plainNotes.push_back(0);
    }
    const int symbolNotes = int(pole.legend.size());
    for (const auto &symbol : table.symbols)
        pole.legend.push_back({symbol.symbol, symbol.desc.isEmpty() ? QStringLiteral("（説明なし）") : symbol.desc});
    // The days a departure runs when not every day of its column, and what
    // the columns say of their days ("12月31日は日曜・祝日の時刻で運行").
    const int dayNotes = int(pole.legend.size());
    for (const auto &day : table.dayMarks)
        pole.legend.push_back({day.mark, day.text});
    for (const auto &column : table.columns) {
        for (const QString &note : column.notes) {
            pole.plainNotes.push_back(int(pole.legend.size()));
            pole.legend.push_back({QStringLiteral("※"), table.columns.size() > 1 ? column.title + QStringLiteral("：") + note : note});
        }
    }
    const int poleNotes = int(pole.legend.size());
    if (table.poleMarks) {
        // The のりば lines are the legend's last, one a pole.
        const QStringList lines = MarkLegend(reading, table);
        for (qsizetype i = std::max<qsizetype>(0, lines.size() - qsizetype(table.stops.size())); i < lines.size(); ++i)
            pole.legend.push_back({lines[i].section(u'：', 0, 0), lines[i].section(u'：', 1)});
    }
    for (int hour = table.firstHour; hour <= table.lastHour; ++hour) {
        std::vector<std::vector<PoleMinute>> line;
        for (const auto &column : table.columns) {
            std::vector<PoleMinute> minutes;
            if (size_t(hour) < column.hours.size()) {
                for (const Departure &d : column.hours[size_t(hour)]) {
                    PoleMinute minute;
                    minute.minute = QStringLiteral("%1").arg(d.seconds / 60 % 60, 2, 10, QLatin1Char('0'));
                    if (const int m = marks.Of(reading, d); m > 0) {
                        minute.marks += marks.marks[size_t(m)].symbol;
                        minute.notes.push_back(m);
                    }
                    if (d.symbol >= 0) {
                        minute.marks += table.symbols[size_t(d.symbol)].symbol;
                        minute.notes.push_back(symbolNotes + d.symbol);
                    }
                    if (d.days >= 0) {
                        minute.marks += table.dayMarks[size_t(d.days)].mark;
                        minute.notes.push_back(dayNotes + d.days);
                    }
                    if (table.poleMarks) {
                        minute.marks += DepartureText(reading, table, d).mid(DepartureText(table, d).size());
                        minute.notes.push_back(poleNotes + d.pole);
                    }
                    minutes.push_back(std::move(minute));
                }
            }
            line.push_back(std::move(minutes));
        }
        pole.hours.push_back(hour);
        pole.minutes.push_back(std::move(line));
    }
    QStringList foot;
    if (!reading.publisherName.isEmpty())
        foot << reading.publisherName;
    if (!validity.isEmpty())
        foot << QStringLiteral("有効期間 ") + validity;
    pole.footer = foot.join(QStringLiteral("　"));
    return pole;
}

namespace {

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

    double Width(const QString &text, int fontIndex) { return Shape(text, fontIndex).width; }

    // text with its top left at, centred in a line of height.
    void Add(const QString &text, int fontIndex, QPointF at, double height)
    {
        const Shaped &shaped = Shape(text, fontIndex);
        const QPointF offset = at + QPointF(0, (height - shaped.height) / 2);
        for (const Shaped::Run &run : shaped.runs) {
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
        double width = 0;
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
    const Shaped &Shape(const QString &text, int fontIndex)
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
            shaped.width = line.naturalTextWidth();
            for (const QGlyphRun &run : layout.glyphRuns())
                shaped.runs.push_back({PendingOf(run.rawFont()), run.glyphIndexes(), run.positions()});
            it = font.shaped.insert(text, shaped);
        }
        return *it;
    }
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

// The marks after a minute: smaller, and not bold as the minute is.
constexpr double kMarkScale = 0.6;
// The minutes' sizes tried, largest first; below the last they are not read
// from a step away.
constexpr double kLargestPoints = 20, kLegiblePoints = 9;

constexpr int kWrap = Qt::TextWordWrap | Qt::TextWrapAnywhere;

// Everything on a page that does not depend on the pole.
struct Sheet
{
    QRectF area;
    QFont titleFont = PrintFont(24, true), platformFont = PrintFont(16, true), directionFont = PrintFont(13),
          headFont = PrintFont(12, true), hourFont = PrintFont(14, true), noteFont = PrintFont(8.5),
          noteMarkFont = PrintFont(8.5, true), smallFont = PrintFont(9);
    double pad = 0, hourWidth = 0, footHeight = 0, noteHeight = 0, noteGap = 0, colon = 0;
    int hourIndex = 0, noteIndex = 0, noteMarkIndex = 0, smallIndex = 0;
};

// How one pole lies on its pages.
struct Plan
{
    double points = kLegiblePoints;   // the minutes' size
    double top = 0;                   // the title block's height
    double columnWidth = 0, headHeight = 0, tokenWidth = 0, minuteWidth = 0, lineHeight = 0;
    int perLine = 1;
    std::vector<double> rows;          // each hour's height
    std::vector<size_t> breaks;        // the first hour of each page of the table
    std::vector<std::vector<int>> notes;   // the legend of each page of the table
    bool legendAfter = false;          // the legend once, on pages after the table
    std::vector<std::vector<int>> legendPages;   // then: the lines of each of those pages
    std::vector<double> noteWidths;    // each legend line's width, measured once
    int Pages() const { return int(breaks.size() + legendPages.size()); }
};

double TextHeight(QPainter &p, const QFont &font, double width, const QString &text)
{
    if (text.isEmpty())
        return 0;
    p.setFont(font);
    return p.boundingRect(QRectF(0, 0, width, 1e6), kWrap, text).height();
}

// Draws text wrapped in the width from top; the height it took.
double Wrapped(QPainter &p, const QFont &font, const QRectF &area, double top, const QString &text, int flags = 0)
{
    if (text.isEmpty())
        return 0;
    p.setFont(font);
    const QRectF box = p.boundingRect(QRectF(area.left(), top, area.width(), 1e6), kWrap | flags, text);
    p.drawText(QRectF(area.left(), top, area.width(), box.height()), kWrap | flags, text);
    return box.height();
}

class PolePainter
{
public:
    PolePainter(QPainter &p, QPagedPaintDevice &device) : m_p(p), m_device(device), m_batch(device)
    {
        const QRectF page(0, 0, device.width(), device.height());
        const double margin = page.width() * 0.06;
        m_sheet.area = page.adjusted(margin, margin, -margin, -margin);
        const QFontMetricsF head(m_sheet.headFont, &device), hour(m_sheet.hourFont, &device),
            small(m_sheet.smallFont, &device), note(m_sheet.noteFont, &device);
        m_sheet.pad = head.height() * 0.35;
        m_sheet.hourWidth = hour.horizontalAdvance(QStringLiteral("24")) + 2 * m_sheet.pad;
        m_sheet.footHeight = small.height() * 2 + m_sheet.pad;
        m_sheet.noteHeight = note.height() * 1.15;
        m_sheet.noteGap = note.horizontalAdvance(QStringLiteral("　")) * 1.5;
        m_sheet.hourIndex = m_batch.FontOf(m_sheet.hourFont);
        m_sheet.noteIndex = m_batch.FontOf(m_sheet.noteFont);
        m_sheet.noteMarkIndex = m_batch.FontOf(m_sheet.noteMarkFont);
        m_sheet.smallIndex = m_batch.FontOf(m_sheet.smallFont);
        m_sheet.colon = m_batch.Width(QStringLiteral("："), m_sheet.noteIndex);
    }

    Plan PlanOf(const PolePrint &pole)
    {
        const Sheet &s = m_sheet;
        Plan plan;
        MeasureNotes(pole);
        plan.noteWidths = m_noteWidths;
        const double width = s.area.width();
        plan.top = TextHeight(m_p, s.titleFont, width, pole.name)
                   + TextHeight(m_p, s.platformFont, width, pole.platform)
                   + TextHeight(m_p, s.directionFont, width, pole.direction) + s.pad;
        const int columns = std::max(1, int(pole.columns.size()));
        plan.columnWidth = (width - s.hourWidth) / columns;
        // The head as tall as its longest title wrapped in its width.
        plan.headHeight = 0;
        for (const QString &title : pole.columns)
            plan.headHeight = std::max(plan.headHeight, TextHeight(m_p, s.headFont, plan.columnWidth - s.pad, title));
        plan.headHeight = std::max(plan.headHeight, QFontMetricsF(s.headFont, &m_device).height()) + 2 * s.pad;
        const double room = s.area.height() - plan.top - s.footHeight;
        std::vector<int> all;
        for (int n = 0; n < int(pole.legend.size()); ++n)
            all.push_back(n);
        const double allNotes = LegendHeight(UsedNotes(pole, 0, pole.hours.size(), all), width);
        // The largest minutes at which the table fits one page with its
        // legend; else the largest at which the table alone does, the legend after.
        bool fits = false;
        for (int pass = 0; pass < 2 && !fits; ++pass) {
            for (double points = kLargestPoints; points >= kLegiblePoints; points -= 1) {
                LayOut(pole, plan, points);
                const double table = plan.headHeight + Sum(plan.rows, 0, plan.rows.size());
                if (table + (pass == 0 ? allNotes : 0) <= room) {
                    fits = true;
                    plan.legendAfter = pass == 1;
                    break;
                }
            }
        }
        if (fits) {
            plan.breaks = {0};
            plan.notes = {plan.legendAfter ? std::vector<int>{} : UsedNotes(pole, 0, pole.hours.size(), all)};
        } else {
            // Over several pages, each with the legend of its own marks; when
            // a page's legend would crowd out its table, the legend goes after.
            LayOut(pole, plan, kLegiblePoints);
            plan.legendAfter = !Paginate(pole, plan, room, true);
            if (plan.legendAfter)
                Paginate(pole, plan, room, false);
        }
        if (plan.legendAfter) {
            const std::vector<int> used = UsedNotes(pole, 0, pole.hours.size(), all);
            // The legend's own pages, as many lines each as fit.
            const double legendRoom = s.area.height() - plan.top - s.footHeight - s.noteHeight * 2;
            std::vector<int> page;
            for (const int n : used) {
                page.push_back(n);
                if (page.size() > 1 && LegendHeight(page, width) > legendRoom) {
                    page.pop_back();
                    plan.legendPages.push_back(page);
                    page = {n};
                }
            }
            if (!page.empty())
                plan.legendPages.push_back(page);
        }
        return plan;
    }

    void Paint(const PolePrint &pole, const Plan &plan, int firstPage, bool newPage)
    {
        const Sheet &s = m_sheet;
        m_noteWidths = plan.noteWidths;
        const int pages = plan.Pages();
        for (int page = 0; page < pages; ++page) {
            if (newPage || page > 0)
                m_device.newPage();
            double y = Head(pole, plan);
            const bool table = size_t(page) < plan.breaks.size();
            if (table) {
                const size_t from = plan.breaks[size_t(page)];
                const size_t to = size_t(page) + 1 < plan.breaks.size() ? plan.breaks[size_t(page) + 1] : pole.hours.size();
                y = Table(pole, plan, from, to, y);
                if (!plan.notes[size_t(page)].empty())
                    Legend(pole, plan.notes[size_t(page)], y + s.pad);
            } else {
                m_p.setFont(s.smallFont);
                const double h = QFontMetricsF(s.smallFont, &m_device).height() * 1.6;
                m_p.drawText(QRectF(s.area.left(), y, s.area.width(), h), Qt::AlignLeft | Qt::AlignVCenter,
                             QStringLiteral("記号の説明"));
                Legend(pole, plan.legendPages[size_t(page) - plan.breaks.size()], y + h);
            }
            Foot(pole, firstPage + page, page + 1 < pages);
        }
    }

    // The table of contents' pages: each pole's label and its page.
    int ContentsPages(const std::vector<PolePrint> &poles)
    {
        return int((poles.size() + ContentsLines() - 1) / ContentsLines());
    }
    void PaintContents(const std::vector<PolePrint> &poles, const std::vector<int> &firstPages)
    {
        const Sheet &s = m_sheet;
        const QFontMetricsF title(s.titleFont, &m_device);
        const size_t lines = ContentsLines();
        for (size_t at = 0; at < poles.size(); at += lines) {
            if (at > 0)
                m_device.newPage();
            m_p.setPen(Qt::black);
            m_p.setFont(s.titleFont);
            m_p.drawText(QRectF(s.area.left(), s.area.top(), s.area.width(), title.height()), Qt::AlignLeft,
                         QStringLiteral("目次"));
            double y = s.area.top() + title.height() * 1.4;
            const double numberWidth = m_batch.Width(QStringLiteral("00000"), s.noteIndex);
            for (size_t i = at; i < poles.size() && i < at + lines; ++i) {
                const QString number = QString::number(firstPages[i] + 1);
                const QString label = poles[i].Label();
                m_p.setFont(s.noteFont);
                const QString shown = QFontMetricsF(s.noteFont, &m_device)
                                          .elidedText(label, Qt::ElideRight, s.area.width() - numberWidth - s.noteGap);
                m_batch.Add(shown, s.noteIndex, QPointF(s.area.left(), y), s.noteHeight);
                m_batch.Add(number, s.noteIndex, QPointF(s.area.right() - m_batch.Width(number, s.noteIndex), y), s.noteHeight);
                y += s.noteHeight;
            }
            m_batch.Flush(m_p);
        }
    }

private:
    size_t ContentsLines() const
    {
        const double title = QFontMetricsF(m_sheet.titleFont, &m_device).height() * 1.4;
        return size_t(std::max(1.0, (m_sheet.area.height() - title) / m_sheet.noteHeight));
    }

    static double Sum(const std::vector<double> &rows, size_t from, size_t to)
    {
        double h = 0;
        for (size_t i = from; i < to; ++i)
            h += rows[i];
        return h;
    }

    // The rows at a size of the minutes: each hour as many lines as its
    // fullest column needs.
    void LayOut(const PolePrint &pole, Plan &plan, double points)
    {
        const Sheet &s = m_sheet;
        plan.points = points;
        const int minute = m_batch.FontOf(PrintFont(points, true));
        plan.minuteWidth = m_batch.Width(QStringLiteral("00"), minute);
        // Sizes scale the marks' widths; a little more for the hinting.
        const double marks = m_widestMarks * points / 10 * 1.04;
        const double gap = m_batch.Width(QStringLiteral("0"), minute) * 0.5;
        plan.tokenWidth = plan.minuteWidth + marks + gap;
        plan.lineHeight = QFontMetricsF(PrintFont(points, true), &m_device).height() * 1.05;
        plan.perLine = std::max(1, int((plan.columnWidth - s.pad) / plan.tokenWidth));
        plan.rows.clear();
        for (const auto &hour : pole.minutes) {
            size_t most = 1;
            for (const auto &cell : hour)
                most = std::max(most, (cell.size() + size_t(plan.perLine) - 1) / size_t(plan.perLine));
            plan.rows.push_back(double(most) * plan.lineHeight + s.pad);
        }
    }

    // The legend lines the hours from..to use, with the lines said always, in order.
    static std::vector<int> UsedNotes(const PolePrint &pole, size_t from, size_t to, const std::vector<int> &all)
    {
        std::vector<char> used(all.size(), 0);
        for (const int n : pole.plainNotes)
            used[size_t(n)] = 1;
        bool any = false;
        for (size_t h = from; h < to; ++h) {
            for (const auto &cell : pole.minutes[h]) {
                for (const PoleMinute &m : cell) {
                    for (const int n : m.notes) {
                        used[size_t(n)] = 1;
                        any = true;
                    }
                }
            }
        }
        std::vector<int> out;
        for (size_t n = 0; n < used.size(); ++n) {
            // Without a mark on the page, "無印" says nothing; a column's note still does.
            if (used[n] && (any || pole.legend[n].symbol != QStringLiteral("無印")))
                out.push_back(int(n));
        }
        return out;
    }

    // Each legend line's width, and the widest marks after a minute.
    void MeasureNotes(const PolePrint &pole)
    {
        m_noteWidths.clear();
        for (const PoleNote &note : pole.legend)
            m_noteWidths.push_back(m_batch.Width(note.symbol, m_sheet.noteMarkIndex) + m_sheet.colon
                                   + m_batch.Width(note.text, m_sheet.noteIndex));
        // The widest marks after a minute, at the size of 10 pt minutes.
        QSet<QString> marks;
        for (const auto &hour : pole.minutes) {
            for (const auto &cell : hour) {
                for (const PoleMinute &m : cell)
                    marks.insert(m.marks);
            }
        }
        const int reference = m_batch.FontOf(PrintFont(10 * kMarkScale));
        m_widestMarks = 0;
        for (const QString &m : marks)
            m_widestMarks = std::max(m_widestMarks, m_batch.Width(m, reference));
    }

    // The legend's lines flow across the width, one after another.
    double LegendHeight(const std::vector<int> &notes, double width)
    {
        if (notes.empty())
            return 0;
        int lines = 1;
        double x = 0;
        for (const int n : notes) {
            const double w = m_noteWidths[size_t(n)];
            if (w > width) {
                lines += (x > 0 ? 1 : 0) + int(w / width);
                x = 0;
                continue;
            }
            if (x > 0 && x + w > width) {
                ++lines;
                x = 0;
            }
            x += w + m_sheet.noteGap;
        }
        return lines * m_sheet.noteHeight + m_sheet.pad;
    }

    // The hours of the table over pages; with notes, each page keeps room
    // for the legend of its marks. False when a page's legend would take
    // more than a third of it.
    bool Paginate(const PolePrint &pole, Plan &plan, double room, bool notes)
    {
        plan.breaks.clear();
        plan.notes.clear();
        std::vector<int> all;
        for (int n = 0; n < int(pole.legend.size()); ++n)
            all.push_back(n);
        size_t hour = 0;
        while (hour < pole.hours.size()) {
            const size_t from = hour;
            double used = plan.headHeight;
            std::vector<int> legend;
            while (hour < pole.hours.size()) {
                const std::vector<int> with = notes ? UsedNotes(pole, from, hour + 1, all) : std::vector<int>{};
                const double legendHeight = LegendHeight(with, m_sheet.area.width());
                if (notes && legendHeight > room / 3)
                    return false;
                if (hour > from && used + plan.rows[hour] + legendHeight > room)
                    break;
                used += plan.rows[hour];
                legend = with;
                ++hour;
            }
            plan.breaks.push_back(from);
            plan.notes.push_back(legend);
        }
        return true;
    }

    // The title, のりば and directions; where the table starts.
    double Head(const PolePrint &pole, const Plan &plan)
    {
        const Sheet &s = m_sheet;
        m_p.setPen(Qt::black);
        double y = s.area.top();
        y += Wrapped(m_p, s.titleFont, s.area, y, pole.name);
        y += Wrapped(m_p, s.platformFont, s.area, y, pole.platform);
        y += Wrapped(m_p, s.directionFont, s.area, y, pole.direction);
        return std::max(y, s.area.top() + plan.top - s.pad) + s.pad;
    }

    double Table(const PolePrint &pole, const Plan &plan, size_t from, size_t to, double y)
    {
        const Sheet &s = m_sheet;
        const double left = s.area.left(), width = s.area.width();
        m_p.fillRect(QRectF(left, y, width, plan.headHeight), QColor(230, 230, 230));
        m_p.setFont(s.headFont);
        m_p.drawText(QRectF(left, y, s.hourWidth, plan.headHeight), Qt::AlignCenter, QStringLiteral("時"));
        for (int c = 0; c < int(pole.columns.size()); ++c)
            m_p.drawText(QRectF(left + s.hourWidth + c * plan.columnWidth + s.pad / 2, y + s.pad, plan.columnWidth - s.pad,
                                plan.headHeight - 2 * s.pad),
                         Qt::AlignCenter | kWrap, pole.columns[c]);
        const double tableTop = y;
        y += plan.headHeight;
        const int minuteIndex = m_batch.FontOf(PrintFont(plan.points, true)),
                  markIndex = m_batch.FontOf(PrintFont(plan.points * kMarkScale));
        QFontMetricsF hourMetrics(s.hourFont, &m_device);
        m_p.setPen(QPen(QColor(160, 160, 160), 0));
        for (size_t hour = from; hour < to; ++hour) {
            const double rowHeight = plan.rows[hour];
            if (hour % 2 == 1)
                m_p.fillRect(QRectF(left, y, width, rowHeight), QColor(246, 246, 246));
            const QString hourText = QString::number(pole.hours[hour]);
            m_batch.Add(hourText, s.hourIndex, QPointF(left + (s.hourWidth - m_batch.Width(hourText, s.hourIndex)) / 2, y),
                        rowHeight);
            for (int c = 0; c < int(pole.columns.size()); ++c) {
                const std::vector<PoleMinute> &cell = pole.minutes[hour][size_t(c)];
                for (size_t i = 0; i < cell.size(); ++i) {
                    const double x = left + s.hourWidth + c * plan.columnWidth + s.pad / 2
                                     + double(i % size_t(plan.perLine)) * plan.tokenWidth;
                    const double top = y + s.pad / 2 + double(i / size_t(plan.perLine)) * plan.lineHeight;
                    // The minute large, its marks small beside it, raised.
                    m_batch.Add(cell[i].minute, minuteIndex, QPointF(x, top), plan.lineHeight);
                    if (!cell[i].marks.isEmpty())
                        m_batch.Add(cell[i].marks, markIndex, QPointF(x + plan.minuteWidth + plan.points * 0.3, top),
                                    plan.lineHeight * 0.7);
                }
            }
            m_p.drawLine(QPointF(left, y + rowHeight), QPointF(left + width, y + rowHeight));
            y += rowHeight;
        }
        m_p.setPen(Qt::black);
        m_batch.Flush(m_p);
        // The frame and the lines between the columns.
        m_p.setPen(QPen(Qt::black, 0));
        m_p.drawRect(QRectF(left, tableTop, width, y - tableTop));
        for (int c = 0; c < std::max(1, int(pole.columns.size())); ++c) {
            const double x = left + s.hourWidth + c * plan.columnWidth;
            m_p.drawLine(QPointF(x, tableTop), QPointF(x, y));
        }
        return y;
    }

    void Legend(const PolePrint &pole, const std::vector<int> &notes, double y)
    {
        const Sheet &s = m_sheet;
        double x = 0;
        const double width = s.area.width();
        for (const int n : notes) {
            const PoleNote &note = pole.legend[size_t(n)];
            const double w = m_noteWidths[size_t(n)];
            if (w > width) {
                // A line longer than the page wraps on lines of its own.
                if (x > 0)
                    y += s.noteHeight;
                m_p.setFont(s.noteFont);
                y += Wrapped(m_p, s.noteFont, s.area, y, note.symbol + u'：' + note.text);
                x = 0;
                continue;
            }
            if (x > 0 && x + w > width) {
                y += s.noteHeight;
                x = 0;
            }
            const double symbol = m_batch.Width(note.symbol, s.noteMarkIndex);
            m_batch.Add(note.symbol, s.noteMarkIndex, QPointF(s.area.left() + x, y), s.noteHeight);
            m_batch.Add(QStringLiteral("："), s.noteIndex, QPointF(s.area.left() + x + symbol, y), s.noteHeight);
            m_batch.Add(note.text, s.noteIndex, QPointF(s.area.left() + x + symbol + s.colon, y), s.noteHeight);
            x += w + s.noteGap;
        }
        m_batch.Flush(m_p);
    }

    void Foot(const PolePrint &pole, int page, bool continues)
    {
        const Sheet &s = m_sheet;
        const QFontMetricsF small(s.smallFont, &m_device);
        const double bottom = s.area.bottom() - small.height();
        m_p.setFont(s.smallFont);
        m_p.setPen(Qt::black);
        QString left = pole.name + (pole.platform.isEmpty() ? QString() : u' ' + pole.platform) + QStringLiteral("（")
                       + pole.stopId + QStringLiteral("）");
        if (continues)
            left += QStringLiteral("　次のページに続く");
        m_p.drawText(QRectF(s.area.left(), bottom - small.height(), s.area.width(), small.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, pole.footer);
        m_p.drawText(QRectF(s.area.left(), bottom, s.area.width(), small.height()), Qt::AlignLeft | Qt::AlignVCenter, left);
        m_p.drawText(QRectF(s.area.left(), bottom, s.area.width(), small.height()), Qt::AlignRight | Qt::AlignVCenter,
                     QString::number(page + 1));
    }

    QPainter &m_p;
    QPagedPaintDevice &m_device;
    GlyphBatch m_batch;
    Sheet m_sheet;
    std::vector<double> m_noteWidths;   // of the pole in hand
    double m_widestMarks = 0;
};

} // namespace

int PaintPoles(QPainter &p, QPagedPaintDevice &device, const std::vector<PolePrint> &poles, bool contents,
               std::vector<int> *firstPages)
{
    PolePainter painter(p, device);
    std::vector<Plan> plans;
    plans.reserve(poles.size());
    for (const PolePrint &pole : poles)
        plans.push_back(painter.PlanOf(pole));
    const int front = contents && !poles.empty() ? painter.ContentsPages(poles) : 0;
    std::vector<int> first;
    int pages = front;
    for (const Plan &plan : plans) {
        first.push_back(pages);
        pages += plan.Pages();
    }
    if (front > 0)
        painter.PaintContents(poles, first);
    for (size_t i = 0; i < poles.size(); ++i)
        painter.Paint(poles[i], plans[i], first[i], first[i] > 0);
    if (firstPages)
        *firstPages = first;
    return pages;
}

namespace {

// One part of the book: the poles from..to drawn on a writer of its own, in
// a thread of its own (the contents with the first).
struct BookPart
{
    QByteArray bytes;
    size_t from = 0, to = 0;
    bool drawn = false;
};

} // namespace

QByteArray PolesPdf(const QString &title, const std::vector<PolePrint> &poles, bool contents)
{
    if (poles.empty())
        return QByteArray();
    // Qt's PDF writer takes most of the time (it compresses every page, each
    // glyph placed on its own), and one writer draws on one thread; so the
    // poles are laid out and drawn in parts at once, each part a PDF, and the
    // parts joined. Every part lays out with the same page and fonts, so the
    // pages are those one writer would draw. A part lays out and draws the
    // same poles (what it shaped to measure, it draws): runs of poles of
    // about as many minutes and legend lines each.
    // A part's weight: its minutes and legend lines (a line of the contents
    // weighs as one); a part for every few thousand, as each thread first
    // loads its fonts.
    std::vector<qint64> upTo(poles.size() + 1, contents ? qint64(poles.size()) : 0);
    for (size_t i = 0; i < poles.size(); ++i) {
        qint64 weight = qint64(poles[i].legend.size()) + 1;
        for (const auto &hour : poles[i].minutes) {
            for (const auto &cell : hour)
                weight += qint64(cell.size());
        }
        upTo[i + 1] = upTo[i] + weight;
    }
    constexpr qint64 kPartWeight = 3000;
    std::vector<BookPart> parts(ThreadsFor(std::min<size_t>(poles.size(), size_t(upTo.back() / kPartWeight) + 1), 16));
    for (size_t k = 0, at = 0; k < parts.size(); ++k) {
        const size_t after = parts.size() - k - 1, last = poles.size() - after;
        const qint64 goal = upTo.back() * qint64(k + 1) / qint64(parts.size());
        size_t end = at + 1;
        while (end < last && upTo[end] < goal)
            ++end;
        parts[k].from = at;
        parts[k].to = after == 0 ? poles.size() : end;
        at = parts[k].to;
    }
    std::vector<Plan> plans(poles.size());
    std::vector<int> first(poles.size());
    int front = 0;
    // When every part has laid out its poles: each pole's first page.
    const auto number = [&]() noexcept {
        int pages = front;
        for (size_t i = 0; i < poles.size(); ++i) {
            first[i] = pages;
            pages += plans[i].Pages();
        }
    };
    std::barrier laidOut(std::ptrdiff_t(parts.size()), number);
    const auto draw = [&](size_t k) {
        BookPart &part = parts[k];
        QBuffer buffer(&part.bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Portrait);
        writer.setResolution(300);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("gtfs-jp-editor"));
        QPainter painter;
        const bool begun = painter.begin(&writer);
        PolePainter polePainter(painter, writer);
        if (begun) {
            for (size_t i = part.from; i < part.to; ++i)
                plans[i] = polePainter.PlanOf(poles[i]);
            if (k == 0 && contents)
                front = polePainter.ContentsPages(poles);
        }
        laidOut.arrive_and_wait();
        if (!begun)
            return;
        bool fresh = true;
        if (k == 0 && front > 0) {
            polePainter.PaintContents(poles, first);
            fresh = false;
        }
        for (size_t i = part.from; i < part.to; ++i, fresh = false)
            polePainter.Paint(poles[i], plans[i], first[i], !fresh);
        part.drawn = painter.end();
    };
    {
        std::vector<std::jthread> threads;
        try {
            for (size_t k = 1; k < parts.size(); ++k)
                threads.emplace_back(draw, k);
        } catch (const std::system_error &) {
            // A part without its thread is not drawn (the book then fails),
            // and the others do not wait for it.
            for (size_t k = threads.size() + 1; k < parts.size(); ++k)
                laidOut.arrive_and_drop();
        }
        draw(0);
    }
    std::vector<QByteArray> drawn;
    for (BookPart &part : parts) {
        if (!part.drawn)
            return QByteArray();
        drawn.push_back(std::move(part.bytes));
    }
    const QByteArray bytes = pdf::Joined(drawn);
    if (bytes.isEmpty())
        return bytes;
    if (!contents)
        return bytes;
    // The outline: each stop by name, in the order first met, and under it
    // its poles when it has more than one.
    std::vector<pdf::OutlineItem> outline;
    std::map<QString, size_t> stopOf;
    for (size_t i = 0; i < poles.size(); ++i) {
        const auto [it, added] = stopOf.emplace(poles[i].name, outline.size());
        if (added)
            outline.push_back({poles[i].name, first[i], {}});
        QString label = poles[i].platform;
        if (!poles[i].direction.isEmpty())
            label += (label.isEmpty() ? QString() : QStringLiteral("　")) + poles[i].direction;
        label += QStringLiteral("（") + poles[i].stopId + QStringLiteral("）");
        outline[it->second].children.push_back({label, first[i], {}});
    }
    for (pdf::OutlineItem &stop : outline) {
        if (stop.children.size() < 2)
            stop.children.clear();
    }
    return pdf::WithOutline(bytes, outline);
}

bool WritePolesPdf(const QString &path, const QString &title, const std::vector<PolePrint> &poles)
{
    return WritePdfFile(path, title, QPageSize::A4, QPageLayout::Portrait, [&](QPagedPaintDevice &device) {
        QPainter painter;
        return painter.begin(&device) ? PaintPoles(painter, device, poles) : 0;
    });
}

} // namespace feed
