/*
 * Turns a timetable typed or pasted as a sheet into new trips of one route. Text or a file becomes
 * rows of cells, the cells are turned so that stops run down, and then each line is matched to a
 * pole and each column read as a trip. Problems found in cells are gathered with their place in
 * the sheet as given, so that one reading reports them together; if there is any, no trips come
 * back. Only when all cells are good are ids, headsigns, directions and the fields borrowed from
 * the route's existing trips filled in. The reading itself is never changed.
 */
#include "feed/timetable_sheet.h"

#include "data/day_type.h"
#include "document/search_fold.h"
#include "io/csv_reader.h"
#include "io/feed_file.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <functional>

namespace feed {

namespace {

// The width and shape differences a spreadsheet leaves to chance: ７：０５,
// ｜ and ﾚ are 7:05, | and レ.
QString Plain(const QString &cell)
{
    return cell.normalized(QString::NormalizationForm_KC).trimmed();
}

QString Unquoted(const QString &cell)
{
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    // Inside the outer pair a doubled quote stands for one: "a""b" becomes a"b.
    if (cell.size() >= 2 && cell.startsWith(u'"') && cell.endsWith(u'"'))
        return cell.mid(1, cell.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return cell;
}

} // namespace

SheetCells SheetCellsOfText(const QString &text)
{
    SheetCells cells;
    // One tab anywhere makes the whole text tab-separated, as a spreadsheet's clipboard is; commas
    // then stay inside their cells. Text without a tab is read as CSV.
    if (text.contains(u'\t')) {
        QString normal = text;
        normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        QStringList lines = normal.split(u'\n');
        // The line break that ends the last row leaves an empty string after the split; only that
        // one is dropped, so blank rows inside the sheet keep their place and the row numbers in
        // messages stay right.
        if (!lines.isEmpty() && lines.back().isEmpty())
            lines.removeLast();
        for (const QString &line : lines) {
            QStringList row = line.split(u'\t');
            for (QString &cell : row)
                cell = Unquoted(cell);
            cells.push_back(row);
        }
        return cells;
    }
    const QByteArray utf8 = text.toUtf8();
    csv::RecordReader reader(utf8);
    while (reader.Next()) {
        QStringList row;
        for (int i = 0; i < reader.FieldCount(); ++i)
            row << QString::fromUtf8(reader.Field(i));
        cells.push_back(row);
        if (reader.End() == csv::RecordEnd::UnclosedQuote && !reader.ReadAgainWithQuoteAsText())
            break;
    }
    return cells;
}

bool ReadSheetFile(const QString &path, SheetCells &cells, QString &error, const QString &what)
{
    QByteArray bytes;
    if (!feedfile::ReadWholeFile(path, bytes)) {
        error = QStringLiteral("×%1のファイル「%2」を読めません。").arg(what, path);
        return false;
    }
    qsizetype start = 0;
    // The bytes are turned into UTF-8 in place, and the text is taken from start on.
    if (feedfile::ToUtf8Text(bytes, start) == feedfile::TextKind::Unknown) {
        error = QStringLiteral("×%1のファイル「%2」を文字として読めません（UTF-8かShift_JISで保存してください）。").arg(what, path);
        return false;
    }
    cells = SheetCellsOfText(QString::fromUtf8(QByteArrayView(bytes).sliced(start)));
    return true;
}

SheetTime ReadSheetTime(const QString &cell)
{
    SheetTime t;
    const QString text = Plain(cell);
    // A blank cell and "=" both give the default SheetTime, which is neither a time nor an error.
    if (text.isEmpty() || text == QLatin1String("="))
        return t;
    // Plain has already made the half-width and full-width variants one, so these three
    // comparisons are enough.
    if (text == u"レ" || text == u"↓" || text == QLatin1String("|")) {
        t.kind = SheetTime::Passed;
        return t;
    }
    // Tried in order, the first match decides: 7:05 or 7:05:30, 7.05, 705 and 7時5分. In the form
    // without a separator the last two digits are the minutes, so 705 is 7 and 05 and 1230 is 12
    // and 30; a bare 45 is too short and matches nothing.
    static const QRegularExpression kForms[] = {
        QRegularExpression(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?$")),
        QRegularExpression(QStringLiteral("^(\\d{1,2})\\.(\\d{2})$")),
        QRegularExpression(QStringLiteral("^(\\d{1,2})(\\d{2})$")),
        QRegularExpression(QStringLiteral("^(\\d{1,2})時(\\d{1,2})分?$")),
    };
    t.kind = SheetTime::Unreadable;
    for (const QRegularExpression &form : kForms) {
        const QRegularExpressionMatch m = form.match(text);
        if (!m.hasMatch())
            continue;
        const int hours = m.captured(1).toInt();
        const int minutes = m.captured(2).toInt();
        // The seconds group exists only in the first form and may be absent there;
        // lastCapturedIndex is then 2 and the seconds are 0.
        const int seconds = m.lastCapturedIndex() >= 3 ? m.captured(3).toInt() : 0;
        if (minutes >= 60 || seconds >= 60) {
            t.why = QStringLiteral("分・秒は59までです。");
            return t;
        }
        // Hours past 24 belong to the same service day, so 24:10 is kept as 87000 seconds and not
        // wrapped to 0:10.
        if (hours >= 48) {
            t.why = QStringLiteral("時は47までです。");
            return t;
        }
        t.kind = SheetTime::Time;
        t.seconds = hours * 3600 + minutes * 60 + seconds;
        return t;
    }
    t.why = QStringLiteral("時刻として読めません。");
    return t;
}

QString ColumnName(int column)
{
    QString name;
    // Letters count from 1 with no zero digit, hence the c - 1 in both places: column 25 is Z, 26
    // is AA, and 27 starts at c = 28, gives B, goes on with c = 1 and gives AB.
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        name.prepend(QChar(u'A' + (c - 1) % 26));
    return name;
}

QString SheetProblem::Message() const
{
    QString where;
    // Rows and columns are held from 0 and shown from 1 and from A; a negative one is left out. A
    // problem with neither is about the whole sheet and shows only its reason.
    if (row >= 0 && column >= 0)
        where = QStringLiteral("%1行目・%2列").arg(row + 1).arg(ColumnName(column));
    else if (row >= 0)
        where = QStringLiteral("%1行目").arg(row + 1);
    else if (column >= 0)
        where = QStringLiteral("%1列").arg(ColumnName(column));
    if (where.isEmpty())
        return QStringLiteral("×") + why;
    return text.isEmpty() ? QStringLiteral("×%1：%2").arg(where, why) : QStringLiteral("×%1「%2」：%3").arg(where, text, why);
}

QStringList SheetImport::Messages() const
{
    QStringList out;
    for (const SheetProblem &p : problems)
        out << p.Message();
    return out;
}

QStringList SheetDayTypes()
{
    return {QStringLiteral("平日"), QStringLiteral("土曜"), QStringLiteral("日曜・祝日"), QStringLiteral("土日祝"),
            QStringLiteral("毎日")};
}

int ServiceOfDayType(const Reading &reading, int route, const QString &dayType)
{
    // Several services can have the same weekdays. One that the route's trips already run on wins
    // over an earlier one that they don't; the first match is the fallback, and -1 means there is
    // none.
    int first = -1;
    QSet<int> used;
    for (const Trip &t : reading.trips) {
        if (t.route == route && t.service >= 0)
            used.insert(t.service);
    }
    for (int s = 0; s < reading.calendarServices && size_t(s) < reading.calendars.size(); ++s) {
        const ServiceCalendar &c = reading.calendars[size_t(s)];
        if (!c.inCalendar || daytype::NameOf(c.weekdays) != dayType)
            continue;
        if (used.contains(s))
            return s;
        if (first < 0)
            first = s;
    }
    return first;
}

// Makes count ids that no trip of the feed has. route must be a valid index, since its id is read
// when the trips give no pattern to follow.
QStringList NextTripIds(const Reading &reading, int route, int count)
{
    // The prefix is matched lazily, so the number takes all the digits at the end: A1_007 splits
    // into A1_ and 007.
    static const QRegularExpression kNumbered(QStringLiteral("^(.*?)(\\d+)$"));
    // The route's own ids: one prefix and numbers, the width kept when all
    // numbers have the same.
    QString prefix;
    int width = -1;
    bool plain = false;
    for (const Trip &t : reading.trips) {
        if (t.route != route)
            continue;
        const QRegularExpressionMatch m = kNumbered.match(t.id);
        if (!m.hasMatch()) {
            plain = false;
            break;
        }
        const QString p = m.captured(1);
        const int w = int(m.capturedLength(2));
        if (width < 0) {
            prefix = p;
            width = w;
            plain = true;
        } else if (p != prefix) {
            plain = false;
            break;
        } else if (w != width) {
            // 0 means no padding and stays once set, as no captured number has width 0. With A001
            // and A009 the width is 3 and the next id is A010; with A9 and A10 it is 0 and the
            // next is A11.
            width = 0;
        }
    }
    // Also the way for a route without trips, where plain was never set.
    if (!plain) {
        prefix = reading.routes[size_t(route)].id + QLatin1Char('_');
        width = 0;
    }
    // Numbers after the feed's highest of that prefix, so that no id repeats.
    qint64 next = 1;
    QSet<QString> taken;
    // Every trip of the feed is looked at, not just the route's, because another route may use the
    // same prefix and trip ids must be unique in the whole feed.
    for (const Trip &t : reading.trips) {
        taken.insert(t.id);
        if (!t.id.startsWith(prefix))
            continue;
        const QStringView digits = QStringView(t.id).mid(prefix.size());
        // QChar::isDigit accepts digits of other scripts too, hence the limit to ASCII. A number
        // too large for qint64 makes toLongLong clear ok and does not move next.
        bool ok = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; });
        const qint64 n = ok ? digits.toLongLong(&ok) : 0;
        if (ok)
            next = std::max(next, n + 1);
    }
    QStringList ids;
    while (ids.size() < count) {
        const QString id = prefix + QStringLiteral("%1").arg(next++, width, 10, QLatin1Char('0'));
        if (!taken.contains(id))
            ids << id;
    }
    return ids;
}

namespace {

// The poles a sheet's names are read as, by their names and readings folded.
struct Candidates
{
    // Folded name or reading to the poles that have it. More than one pole under a key means that
    // the name alone cannot choose.
    QHash<QString, std::vector<int>> byName;
    // Whether the poles are only those the route's trips use; it picks the wording when a name is
    // not found.
    bool ofRoute = false;

    void Add(const Reading &reading, int s)
    {
        const Stop &stop = reading.stops[size_t(s)];
        const QString name = FoldForSearch(stop.name);
        Put(name, s);
        if (!stop.reading.isEmpty() && FoldForSearch(stop.reading) != name)
            Put(FoldForSearch(stop.reading), s);
    }
    void Put(const QString &key, int s)
    {
        std::vector<int> &list = byName[key];
        // Each trip of the route adds its stops again, so a pole must be listed once only, or a
        // name with a single pole would look ambiguous.
        if (std::find(list.begin(), list.end(), s) == list.end())
            list.push_back(s);
    }
};

bool IsPole(const Reading &reading, int s)
{
    // Takes the -1 of a failed StopIndex, so callers can pass its result straight in. Stations,
    // entrances and the like have another location type and are no poles.
    return s >= 0 && reading.stops[size_t(s)].locationType == 0;
}

bool SameName(const Reading &reading, int s, const QString &name)
{
    const Stop &stop = reading.stops[size_t(s)];
    const QString folded = FoldForSearch(name);
    return FoldForSearch(stop.name) == folded || (!stop.reading.isEmpty() && FoldForSearch(stop.reading) == folded);
}

// A name with its pole's id in brackets after it: 「天満屋(12_1)」.
bool SplitBracketId(const Reading &reading, const QString &cell, QString &name, QString &id)
{
    static const QRegularExpression kBracket(QStringLiteral("^(.*?)\\s*\\(\\s*([^()]+?)\\s*\\)$"));
    const QRegularExpressionMatch m = kBracket.match(Plain(cell));
    // Brackets count only when they hold a stop_id of the feed, so a name such as 駅前(北口) stays
    // whole. Only the last pair can be the id: 天満屋(南)(12_1) gives the name 天満屋(南). Plain has made
    // full-width brackets ASCII before the match.
    if (!m.hasMatch() || reading.StopIndex(m.captured(2).toUtf8()) < 0)
        return false;
    name = m.captured(1);
    id = m.captured(2);
    return true;
}

bool IsStopIdHeading(const QString &cell)
{
    return Plain(cell).compare(QLatin1String("stop_id"), Qt::CaseInsensitive) == 0;
}

// The sheet turned so that stops run down, with where each cell came from.
struct Oriented
{
    SheetCells cells;
    bool transposed = false;
    int rows = 0, columns = 0;
    const QString &At(int r, int c) const { return cells[size_t(r)][c]; }
    // r and c are in the turned sheet, and the problem must name the cell the user sees, so they
    // are swapped back when the sheet was transposed. Either may be -1, and then no cell text is
    // read.
    SheetProblem Problem(int r, int c, const QString &why) const
    {
        SheetProblem p;
        p.row = transposed ? c : r;
        p.column = transposed ? r : c;
        if (r >= 0 && c >= 0)
            p.text = At(r, c).trimmed();
        p.why = why;
        return p;
    }
};

// Only rows and columns at the far ends are dropped, never leading ones, so that an index here is
// still the row or column of the sheet as given.
Oriented Orient(const SheetCells &given, const std::function<bool(const QString &)> &namesStop)
{
    // Empty rows and columns at the ends hold nothing.
    SheetCells cells = given;
    const auto emptyRow = [](const QStringList &row) {
        return std::all_of(row.begin(), row.end(), [](const QString &c) { return c.trimmed().isEmpty(); });
    };
    while (!cells.empty() && emptyRow(cells.back()))
        cells.pop_back();
    int columns = 0;
    for (const QStringList &row : cells) {
        // Scans each row from its end and only down to the widest found so far, so columns ends as
        // the last column that holds text in any row.
        for (int c = int(row.size()); c > columns; --c) {
            if (!row[c - 1].trimmed().isEmpty()) {
                columns = c;
                break;
            }
        }
    }
    // Every row gets exactly columns cells; the transposing below and At index them without a
    // check.
    for (QStringList &row : cells) {
        while (row.size() < columns)
            row << QString();
        while (row.size() > columns)
            row.removeLast();
    }
    // The stop names stand down the first column, or across the first row.
    int down = 0, across = 0;
    for (size_t r = 0; r < cells.size(); ++r)
        down += cells[r].isEmpty() ? 0 : int(namesStop(cells[r][0]));
    if (!cells.empty()) {
        for (const QString &cell : cells[0])
            across += int(namesStop(cell));
    }
    Oriented o;
    // The corner cell counts on both sides, and a tie leaves the sheet as it is. With nine names
    // down the first column and one heading across that counts as a stop, 9 against 1 keeps it
    // unturned.
    o.transposed = across > down;
    if (o.transposed) {
        o.cells.assign(size_t(columns), QStringList());
        for (int c = 0; c < columns; ++c) {
            for (const QStringList &row : cells)
                o.cells[size_t(c)] << row[c];
        }
    } else {
        o.cells = std::move(cells);
    }
    o.rows = int(o.cells.size());
    o.columns = o.rows > 0 ? int(o.cells[0].size()) : 0;
    return o;
}

// A trip of the route that a new one follows: its stops, first and last.
struct RouteTrip
{
    // Index into reading.trips.
    int trip;
    std::vector<int> stops;
};

} // namespace

// Reads the sheet in stages, each resting on the one before: the route's poles, the orientation,
// the service, where labels end and times begin, the stop of each line, the trips, and last what
// they take over from existing trips. tripsTable supplies the trips.txt fields that are copied as
// text.
SheetImport ReadTimetableSheet(const Reading &reading, const SheetCells &given, const SheetOptions &options,
                               const TextTable &tripsTable)
{
    SheetImport out;
    out.route = options.route;
    // For what makes further reading pointless: it adds a problem without a cell and returns at
    // once. Problems of single cells are pushed to out.problems instead, and the reading goes on.
    const auto fail = [&](const QString &why) {
        SheetProblem p;
        p.why = why;
        out.problems.push_back(p);
        return out;
    };
    if (options.route < 0 || size_t(options.route) >= reading.routes.size())
        return fail(QStringLiteral("系統がありません。"));
    const int route = options.route;

    // The route's trips and the poles they use.
    std::vector<RouteTrip> routeTrips;
    Candidates candidates;
    for (size_t t = 0; t < reading.trips.size(); ++t) {
        if (reading.trips[t].route != route)
            continue;
        RouteTrip rt{int(t), {}};
        for (const int32_t row : reading.TripRows(int(t))) {
            const int s = reading.stopTimes[size_t(row)].stop;
            // Rows without a known stop are left out, so the lists compared below hold valid stop
            // indices only.
            if (s >= 0)
                rt.stops.push_back(s);
        }
        for (const int s : rt.stops)
            candidates.Add(reading, s);
        routeTrips.push_back(std::move(rt));
    }
    candidates.ofRoute = !candidates.byName.isEmpty();
    // A route without trips has no poles of its own to match names against, so all poles of the
    // feed stand in, where shared names are likelier.
    if (!candidates.ofRoute) {
        for (size_t s = 0; s < reading.stops.size(); ++s) {
            if (IsPole(reading, int(s)))
                candidates.Add(reading, int(s));
        }
    }
    // Orientation, the label column and the end of the headings all rest on this test, so what it
    // accepts should match what the line reading below can resolve: a bracketed id, a known name
    // or a pole's id.
    const auto namesStop = [&](const QString &cell) {
        QString name, id;
        if (SplitBracketId(reading, cell, name, id) || IsStopIdHeading(cell))
            return true;
        const QString plain = Plain(cell);
        return !plain.isEmpty() && (candidates.byName.contains(FoldForSearch(plain)) || IsPole(reading, reading.StopIndex(plain.toUtf8())));
    };
    const Oriented sheet = Orient(given, namesStop);
    out.transposed = sheet.transposed;
    if (sheet.rows == 0)
        return fail(QStringLiteral("時刻表が空です。"));

    // The service first: without it nothing can be made.
    if (options.service >= 0 && size_t(options.service) < reading.services.size()) {
        // A valid service index goes before the day type, which is then not looked at.
        out.service = options.service;
    } else if (options.dayType.isEmpty()) {
        // With no day type given, a calendar of one service leaves no choice to make; with none or
        // several the user has to say.
        if (reading.calendarServices == 1)
            out.service = 0;
        else
            return fail(QStringLiteral("曜日区分（平日・土曜・日曜・祝日・土日祝・毎日）を指定してください。"));
    } else {
        out.service = ServiceOfDayType(reading, route, options.dayType);
        if (out.service < 0)
            return fail(QStringLiteral("曜日区分「%1」の運行日が calendar.txt にありません。先に運行日を作ってください。").arg(options.dayType));
    }

    // Where the times begin: the first column holding one. Before it, the
    // stops' names and perhaps a column of their stop_id.
    std::vector<std::vector<SheetTime>> times(size_t(sheet.rows));
    // A column headed stop_id holds ids, however much they look like times.
    int idColumn = -1, headingRow = -1;
    for (int r = 0; r < sheet.rows && idColumn < 0; ++r) {
        for (int c = 0; c < sheet.columns; ++c) {
            if (IsStopIdHeading(sheet.At(r, c))) {
                idColumn = c;
                headingRow = r;
                break;
            }
        }
    }
    // So does a first column that names stops more often than it holds times.
    int namesInFirst = 0, timesInFirst = 0;
    for (int r = 0; r < sheet.rows; ++r) {
        namesInFirst += int(namesStop(sheet.At(r, 0)));
        timesInFirst += int(ReadSheetTime(sheet.At(r, 0)).kind == SheetTime::Time);
    }
    // Columns before labelsEnd are never read as times. With stop_id in column 1 it is 2, so an id
    // like 1205 is not taken for 12:05; without such a column it is 1 or 0, as the first column
    // holds mostly names or not.
    const int labelsEnd = std::max(idColumn + 1, namesInFirst > timesInFirst ? 1 : 0);
    int firstTrip = -1;
    for (int r = 0; r < sheet.rows; ++r) {
        times[size_t(r)].reserve(size_t(sheet.columns));
        for (int c = 0; c < sheet.columns; ++c) {
            // Label columns get a default entry, so that times[r][c] keeps the sheet's own column
            // numbers.
            times[size_t(r)].push_back(c < labelsEnd ? SheetTime() : ReadSheetTime(sheet.At(r, c)));
            if (times[size_t(r)].back().kind == SheetTime::Time && (firstTrip < 0 || c < firstTrip))
                firstTrip = c;
        }
    }
    if (firstTrip < 0)
        return fail(QStringLiteral("時刻がありません。"));
    // The first label column that is not the id column; it stays -1 when ids are the only labels.
    int nameColumn = -1;
    for (int c = 0; c < firstTrip; ++c) {
        if (c != idColumn) {
            nameColumn = c;
            break;
        }
    }
    const bool labelled = firstTrip > 0;

    // Heading rows above the stops (the trips' numbers, 行先): no time and no
    // stop named.
    const auto holdsTimes = [&](int r) {
        for (int c = firstTrip; c < sheet.columns; ++c) {
            if (times[size_t(r)][size_t(c)].kind == SheetTime::Time)
                return true;
        }
        return false;
    };
    // Starts below the stop_id heading, or at row 0 without one. It stops at the first row with a
    // time, a stop's name or an id; the name and id tests keep a first stop that no trip serves
    // from being taken for a heading.
    int firstStop = headingRow + 1;
    while (firstStop < sheet.rows && !holdsTimes(firstStop)
           && (!labelled || nameColumn < 0 || !namesStop(sheet.At(firstStop, nameColumn)))
           && (idColumn < 0 || Plain(sheet.At(firstStop, idColumn)).isEmpty()))
        ++firstStop;

    // The stop of each line.
    std::vector<int> lineRow, lineStop;
    for (int r = firstStop; r < sheet.rows; ++r) {
        bool empty = true;
        for (int c = 0; c < sheet.columns && empty; ++c)
            empty = Plain(sheet.At(r, c)).isEmpty();
        // Blank rows are skipped and take no line number, so spacing in the sheet leaves no gap in
        // the sequences.
        if (!empty)
            lineRow.push_back(r);
    }
    const size_t problemsBefore = out.problems.size();
    if (!labelled) {
        // Without labels a line is known by its position alone, so the number of lines must equal
        // the route's stops; any difference would put times at the wrong stops.
        const std::vector<int32_t> &pattern = reading.routeStops[size_t(route)];
        if (pattern.empty())
            return fail(QStringLiteral("停留所名がありません。系統に便がないため、停留所の順がわかりません。"));
        if (pattern.size() != lineRow.size())
            return fail(QStringLiteral("停留所名がなく、行の数（%1）が系統の停留所の数（%2）と合いません。")
                            .arg(lineRow.size()).arg(pattern.size()));
        lineStop.assign(pattern.begin(), pattern.end());
    } else {
        for (const int r : lineRow) {
            QString name = nameColumn >= 0 ? Plain(sheet.At(r, nameColumn)) : QString();
            QString id = idColumn >= 0 ? Plain(sheet.At(r, idColumn)) : QString();
            // The cell the id came from, the id column or the name with brackets, so that a
            // problem points at the right one.
            int idCell = idColumn;
            if (QString bracketName, bracketId; id.isEmpty() && nameColumn >= 0
                                                   && SplitBracketId(reading, sheet.At(r, nameColumn), bracketName, bracketId)) {
                name = bracketName;
                id = bracketId;
                idCell = nameColumn;
            }
            int stop = -1;
            if (!id.isEmpty()) {
                stop = reading.StopIndex(id.toUtf8());
                if (stop < 0) {
                    out.problems.push_back(sheet.Problem(r, idCell, QStringLiteral("この stop_id は stops.txt にありません。")));
                } else if (!IsPole(reading, stop)) {
                    out.problems.push_back(sheet.Problem(r, idCell, QStringLiteral("標柱ではありません。標柱の stop_id を書いてください。")));
                    stop = -1;
                } else if (!name.isEmpty() && !SameName(reading, stop, name)) {
                    out.problems.push_back(sheet.Problem(
                        r, nameColumn, QStringLiteral("stop_id「%1」の停留所名は「%2」です。").arg(id, reading.stops[size_t(stop)].name)));
                    stop = -1;
                }
            } else if (name.isEmpty()) {
                out.problems.push_back(sheet.Problem(r, nameColumn >= 0 ? nameColumn : idColumn, QStringLiteral("停留所名がありません。")));
            } else if (const auto it = candidates.byName.constFind(FoldForSearch(name)); it != candidates.byName.cend()) {
                if (it->size() == 1) {
                    stop = it->front();
                } else {
                    // No pole is picked for the user; the message lists the ids to choose from.
                    QStringList ids;
                    for (const int s : *it)
                        ids << reading.stops[size_t(s)].id;
                    out.problems.push_back(sheet.Problem(
                        r, nameColumn,
                        QStringLiteral("この名前の標柱が複数あります（%1）。「名前(stop_id)」か stop_id の列で選んでください。")
                            .arg(ids.join(QStringLiteral("、")))));
                }
            } else if (const int s = reading.StopIndex(name.toUtf8()); IsPole(reading, s)) {
                stop = s;   // a pole's id in place of its name
            } else {
                out.problems.push_back(sheet.Problem(
                    r, nameColumn,
                    candidates.ofRoute ? QStringLiteral("この系統の停留所にありません（ほかの停留所は stop_id で指定できます）。")
                                       : QStringLiteral("stops.txt にこの名前の標柱がありません。")));
            }
            // Pushed even when it is -1, to keep lineStop parallel to lineRow. Each -1 set here
            // comes with a problem, and problems clear the trips before a stop is used as an
            // index.
            lineStop.push_back(stop);
        }
    }

    // The trips, a column each.
    for (int c = firstTrip; c < sheet.columns; ++c) {
        SheetTrip trip;
        trip.column = c;
        int lastSeconds = -1, lastRow = -1, firstRow = -1;
        bool bad = false;
        for (size_t line = 0; line < lineRow.size(); ++line) {
            const int r = lineRow[line];
            const SheetTime &t = times[size_t(r)][size_t(c)];
            if (t.kind == SheetTime::Unreadable) {
                out.problems.push_back(sheet.Problem(r, c, t.why));
                bad = true;
                continue;
            }
            // Blank cells and passing marks both mean that the trip does not stop here.
            if (t.kind != SheetTime::Time)
                continue;
            // Equal times are fine, earlier ones are not. After 23:50 (85800), 24:10 (87000)
            // passes but 0:10 (600) is reported, so times past midnight have to be written from 24
            // up.
            if (t.seconds < lastSeconds) {
                out.problems.push_back(sheet.Problem(
                    r, c, QStringLiteral("前の停留所の時刻（%1）より早い時刻です。").arg(Plain(sheet.At(lastRow, c)))));
                bad = true;
            }
            if (firstRow < 0)
                firstRow = r;
            lastSeconds = t.seconds;
            lastRow = r;
            trip.stops.push_back(lineStop[line]);
            trip.seconds.push_back(t.seconds);
            trip.sequences.push_back(int(line) + 1);
        }
        // A column without a time, such as one of blanks or passing marks, makes no trip and is no
        // error.
        if (trip.stops.empty())
            continue;
        // A lone time is reported only if the column has no other problem, since an unreadable
        // cell may be the missing second time.
        if (trip.stops.size() == 1 && !bad) {
            out.problems.push_back(sheet.Problem(firstRow, c, QStringLiteral("便の時刻が一つしかありません。")));
            continue;
        }
        if (!bad)
            out.trips.push_back(std::move(trip));
    }
    if (out.problems.size() == problemsBefore && out.trips.empty())
        return fail(QStringLiteral("便になる列がありません。"));
    // All or nothing: one bad cell holds back the good columns too, so a sheet is never taken in
    // by halves.
    if (!out.problems.empty()) {
        out.trips.clear();
        return out;
    }

    // Ids, headsigns, directions and the pattern of the route's trip each follows.
    std::map<QString, int> tripRow;
    const int idField = tripsTable.Column(QStringLiteral("trip_id"));
    if (idField >= 0) {
        for (size_t i = 0; i < tripsTable.rows.size(); ++i) {
            // Short rows are skipped, and emplace keeps the first row when a trip_id repeats.
            if (idField < tripsTable.rows[i].size())
                tripRow.emplace(tripsTable.rows[i][idField], int(i));
        }
    }
    // Gives an empty string when the column, the trip's row or the cell is absent, so the optional
    // fields copied below need no check of their own.
    const auto field = [&](int trip, const char *name) {
        const int column = tripsTable.Column(QLatin1String(name));
        const auto it = tripRow.find(reading.trips[size_t(trip)].id);
        if (column < 0 || it == tripRow.end() || column >= tripsTable.rows[size_t(it->second)].size())
            return QString();
        return tripsTable.rows[size_t(it->second)][column];
    };
    // Asked for in one call: the reading does not learn of new trips, so separate calls would
    // return the same id again.
    const QStringList ids = NextTripIds(reading, route, int(out.trips.size()));
    for (size_t i = 0; i < out.trips.size(); ++i) {
        SheetTrip &trip = out.trips[i];
        trip.id = ids[qsizetype(i)];
        const Stop &last = reading.stops[size_t(trip.stops.back())];
        trip.headsign = last.name;
        // same has exactly the stops of the new trip, and ends is the first that shares only its
        // first and last stop. An exact match ends the search and wins over an ends found earlier.
        const RouteTrip *same = nullptr, *ends = nullptr;
        for (const RouteTrip &rt : routeTrips) {
            if (rt.stops == trip.stops) {
                same = &rt;
                break;
            }
            if (!ends && !rt.stops.empty() && rt.stops.front() == trip.stops.front() && rt.stops.back() == trip.stops.back())
                ends = &rt;
        }
        const RouteTrip *model = same ? same : ends;
        if (model) {
            trip.direction = reading.trips[size_t(model->trip)].direction;
        } else {
            // The direction of a trip that passes its ends in the same order,
            // or the other of one that passes them the other way.
            for (const RouteTrip &rt : routeTrips) {
                // find gives the first time a stop is passed. from equals to when the new trip
                // starts and ends at one stop, and then the order tells nothing.
                const auto from = std::find(rt.stops.begin(), rt.stops.end(), trip.stops.front());
                const auto to = std::find(rt.stops.begin(), rt.stops.end(), trip.stops.back());
                if (from == rt.stops.end() || to == rt.stops.end() || from == to)
                    continue;
                const int direction = reading.trips[size_t(rt.trip)].direction;
                // If the new trip runs A to C, a trip passing A, B, C lends its direction; one
                // passing C, B, A with direction 0 gives 1. A reversed trip without a direction
                // has no opposite, so the search goes on.
                if (from < to)
                    trip.direction = direction;
                else if (direction == 0 || direction == 1)
                    trip.direction = 1 - direction;
                else
                    continue;
                break;
            }
        }
        if (model)
            trip.patternId = field(model->trip, "jp_pattern_id");
        // Only an identical stop list lends its shape: trips that share just their ends may take
        // another road between them.
        if (same)
            trip.shapeId = field(same->trip, "shape_id");
        // Any trip of the route will do for the office when none serves as a model; a route
        // without trips leaves it empty.
        const RouteTrip *office = model ? model : (routeTrips.empty() ? nullptr : &routeTrips.front());
        if (office)
            trip.officeId = field(office->trip, "jp_office_id");
    }
    return out;
}

} // namespace feed
