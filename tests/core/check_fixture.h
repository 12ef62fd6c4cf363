// A small, well-formed GTFS-JP feed for the checker's tests, held as text so
// that each test can change one thing in it, and the helpers that write it to
// a folder and find a finding in a result.
#pragma once

#include "check/checker.h"
#include "data/japan_holidays.h"

#include <QByteArray>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace checktest {

// File name -> lines (without line ends). A file absent from the map is not
// written.
using Feed = std::map<std::string, std::vector<std::string>>;

// calendar_dates.txt's rows from line 4 on: the national holidays from
// Monday to Friday between from and to, on which the weekday timetable rests
// and the holiday one runs, as an operator's feed says.
inline void SetHolidayRows(Feed &f, const QDate &from, const QDate &to)
{
    std::vector<std::string> &rows = f["calendar_dates.txt"];
    rows.resize(std::min<size_t>(rows.size(), 3));
    for (int year = from.year(); year <= to.year(); ++year) {
        for (const jpholiday::Holiday &h : jpholiday::HolidaysOf(year)) {
            if (h.date < from || h.date > to || h.date.dayOfWeek() > 5)
                continue;
            const std::string day = h.date.toString(QStringLiteral("yyyyMMdd")).toStdString();
            rows.push_back("平日," + day + ",2");
            rows.push_back("土休日," + day + ",1");
        }
    }
}

// The day the tests check on: inside the feed's period, far from its ends.
inline QDate Today()
{
    return QDate(2026, 6, 1);
}

inline Feed CleanFeed()
{
    Feed f;
    f["agency.txt"] = {
        "agency_id,agency_name,agency_url,agency_timezone,agency_lang,agency_phone,agency_fare_url,agency_email",
        "9234567890123,みなと交通,https://bus.example.jp/,Asia/Tokyo,ja,03-1234-5678,,info@example.jp"};
    f["agency_jp.txt"] = {
        "agency_id,agency_official_name,agency_zip_number,agency_address,agency_president_pos,agency_president_name",
        "9234567890123,みなと交通株式会社,1000013,東京都千代田区霞が関1-1,代表取締役,港太郎"};
    f["stops.txt"] = {
        "stop_id,stop_code,stop_name,stop_desc,stop_lat,stop_lon,zone_id,stop_url,location_type,parent_station,"
        "stop_timezone,wheelchair_boarding",
        "S1,,駅前,,35.681000,139.767000,Z1,,1,,,",
        "S1_1,,駅前,,35.681200,139.767100,Z1,,0,S1,,",
        "S2_1,,市役所,,35.690000,139.770000,Z1,,0,,,",
        "S3_1,,病院,,35.700000,139.775000,Z2,,0,,,"};
    f["routes.txt"] = {
        "route_id,agency_id,route_short_name,route_long_name,route_desc,route_type,route_url,route_color,"
        "route_text_color,jp_parent_route_id",
        "R1,9234567890123,1,駅前線,,3,,1E73BE,FFFFFF,"};
    f["routes_jp.txt"] = {"route_id,route_update_date,origin_stop,via_stop,destination_stop",
                          "R1,20260401,駅前,市役所,病院"};
    f["trips.txt"] = {
        "route_id,service_id,trip_id,trip_headsign,trip_short_name,direction_id,block_id,shape_id,"
        "wheelchair_accessible,bikes_allowed,jp_trip_desc,jp_trip_desc_symbol,jp_office_id",
        "R1,平日,T1,病院,,0,,SH1,,,,,O1",
        "R1,土休日,T2,駅前,,1,,SH1,,,,,O1"};
    f["office_jp.txt"] = {"office_id,office_name,office_url,office_phone", "O1,本町営業所,,03-1234-5679"};
    f["stop_times.txt"] = {
        "trip_id,arrival_time,departure_time,stop_id,stop_sequence,stop_headsign,pickup_type,drop_off_type,"
        "shape_dist_traveled,timepoint",
        "T1,08:00:00,08:00:00,S1_1,1,,0,0,0,",
        "T1,08:05:00,08:05:00,S2_1,2,,0,0,1000,",
        "T1,08:10:00,08:10:00,S3_1,3,,0,0,2200,",
        "T2,9:00:00,9:00:00,S3_1,1,,,,,",
        "T2,9:05:00,9:05:00,S2_1,2,,,,,",
        "T2,9:10:00,9:10:00,S1_1,3,,,,,"};
    f["calendar.txt"] = {
        "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,end_date",
        "平日,1,1,1,1,1,0,0,20260401,20270331",
        "土休日,0,0,0,0,0,1,1,20260401,20270331"};
    f["calendar_dates.txt"] = {"service_id,date,exception_type", "平日,20261231,2", "土休日,20261231,1"};
    SetHolidayRows(f, QDate(2026, 4, 1), QDate(2027, 3, 31));
    f["fare_attributes.txt"] = {"fare_id,price,currency_type,payment_method,transfers,transfer_duration",
                                "F1,210,JPY,0,0,"};
    f["fare_rules.txt"] = {"fare_id,route_id,origin_id,destination_id,contains_id", "F1,R1,,,"};
    f["shapes.txt"] = {"shape_id,shape_pt_lat,shape_pt_lon,shape_pt_sequence,shape_dist_traveled",
                       "SH1,35.681200,139.767100,1,", "SH1,35.700000,139.775000,2,"};
    f["feed_info.txt"] = {
        "feed_publisher_name,feed_publisher_url,feed_lang,feed_start_date,feed_end_date,feed_version",
        "みなと交通,https://bus.example.jp/,ja,20260401,20270331,1"};
    f["translations.txt"] = {"trans_id,lang,translation", "駅前,ja-Hrkt,えきまえ", "市役所,ja-Hrkt,しやくしょ",
                             "病院,ja-Hrkt,びょういん", "駅前,en,Ekimae"};
    return f;
}

// Every line gets a line feed, the last one too, and no byte order mark is written. An empty list
// gives an empty file.
inline QByteArray FileBytes(const std::vector<std::string> &lines)
{
    QByteArray bytes;
    for (const std::string &line : lines) {
        bytes += QByteArray::fromStdString(line);
        bytes += '\n';
    }
    return bytes;
}

// Files of the same name are overwritten, but a file already in the folder and absent from the map
// stays there. To test a missing file, write to a fresh folder.
inline void WriteFeed(const QString &folder, const Feed &feed)
{
    QDir().mkpath(folder);
    for (const auto &[name, lines] : feed) {
        QFile file(QDir(folder).filePath(QString::fromStdString(name)));
        if (file.open(QIODevice::WriteOnly))
            file.write(FileBytes(lines));
    }
}

// Checked by the rules of edition (1 to 4; 0 guesses it from the feed): the
// rule tests hold the first edition's rules unless they say otherwise.
inline check::Result CheckFolder(const QString &folder, QDate today = Today(), int edition = 1)
{
    check::Options options;
    options.today = today;
    options.edition = edition;
    return check::CheckFeed(folder, options);
}

// Every finding as one line, for failure messages.
inline std::string Listing(const check::Result &r)
{
    std::string s;
    // All five values go into one arg() call, which fills the places in a single pass; a "%1"
    // inside a message is therefore left as it is.
    for (const check::Finding &f : r.findings)
        s += QStringLiteral("  %1:%2:%3: %4 [%5]\n").arg(f.file, QString::number(f.line), f.field, f.message, f.code).toStdString();
    return s;
}

// All four values must match, and the first such finding wins; nullptr means there is none. The
// pointer leads into r.findings, so the result must be kept in a variable for as long as the
// finding is used.
inline const check::Finding *Find(const check::Result &r, const QString &code, const QString &file, int line,
                                  const QString &field)
{
    for (const check::Finding &f : r.findings) {
        if (f.code == code && f.file == file && f.line == line && f.field == field)
            return &f;
    }
    return nullptr;
}

} // namespace checktest
