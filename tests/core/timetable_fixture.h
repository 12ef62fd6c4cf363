// A small feed for the timetables' tests, with what matters: a trip's last
// stop (no departure), pickup_type 1, 25時, two trips at the same minute, a
// station with two poles, a route whose trips skip stops; and the same feed
// with fares by zone.
#pragma once

#include "data/japan_holidays.h"

#include <QByteArray>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace timetabletest {

inline void Write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write(bytes);
}

// Station ST with poles ST_1 (towards 市役所) and ST_2 (back); A, B, C on
// the way. Route R1 runs ST_1 → A → B → C, some trips skipping A or B; R2
// leaves ST_2 for the hospital. Services: 平日 (calendar) and 土日
// (calendar_dates only), named in that order.
inline void WriteTimetableFeed(const QString &folder)
{
    Write(folder + "/stops.txt",
          "stop_id,stop_name,stop_lat,stop_lon,location_type,parent_station\r\n"
          "ST,駅前,35.0,135.0,1,\r\n"
          "ST_1,駅前,35.0001,135.0,0,ST\r\n"
          "ST_2,駅前,35.0002,135.0,0,ST\r\n"
          "A,一丁目,35.01,135.0,0,\r\n"
          "B,二丁目,35.02,135.0,0,\r\n"
          "C,市役所,35.03,135.0,0,\r\n"
          "H,病院,35.0,135.03,0,\r\n");
    Write(folder + "/routes.txt",
          "route_id,agency_id,route_short_name,route_long_name,route_type\r\n"
          "R1,X,1,市役所線,3\r\nR2,X,2,病院線,3\r\n");
    Write(folder + "/calendar.txt",
          "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,end_date\r\n"
          "平日,1,1,1,1,1,0,0,20260401,20270331\r\n");
    Write(folder + "/calendar_dates.txt", "service_id,date,exception_type\r\n土日,20260404,1\r\n平日,20260429,2\r\n");
    Write(folder + "/feed_info.txt",
          "feed_publisher_name,feed_publisher_url,feed_lang,feed_start_date,feed_end_date\r\n"
          "テストバス,http://example.jp,ja,20260401,20270331\r\n");
    Write(folder + "/trips.txt",
          "route_id,service_id,trip_id,trip_headsign,direction_id\r\n"
          "R1,平日,T1,市役所,0\r\n"     // 07:05 all stops
          "R1,平日,T2,市役所,0\r\n"     // 07:05 too, skips A
          "R1,平日,T3,市役所,0\r\n"     // 25:10, skips B
          "R1,土日,T4,市役所,0\r\n"     // 09:30
          "R2,平日,T5,病院,0\r\n"       // 07:40 from ST_2
          "R1,平日,T6,市役所,0\r\n"     // 08:00 pickup_type 1 at ST_1
          "R1,平日,T7,駅前,1\r\n");     // back: ends at ST_1
    Write(folder + "/stop_times.txt",
          "trip_id,arrival_time,departure_time,stop_id,stop_sequence,pickup_type,drop_off_type\r\n"
          "T1,07:05:00,07:05:00,ST_1,1,,\r\n"
          "T1,07:10:00,07:10:00,A,2,,\r\n"
          "T1,07:15:00,07:15:00,B,3,,\r\n"
          "T1,07:20:00,07:20:00,C,4,,\r\n"
          "T2,07:05:30,07:05:30,ST_1,1,,\r\n"
          "T2,07:14:00,07:14:00,B,3,,\r\n"
          "T2,07:19:00,07:19:00,C,4,,\r\n"
          "T3,25:10:00,25:10:00,ST_1,1,,\r\n"
          "T3,25:15:00,25:15:00,A,2,,\r\n"
          "T3,25:25:00,25:25:00,C,4,,\r\n"
          "T4,9:30:00,9:30:00,ST_1,1,0,0\r\n"
          "T4,09:40:00,09:40:00,C,4,,\r\n"
          "T5,07:40:00,07:40:00,ST_2,1,,\r\n"
          "T5,07:55:00,07:55:00,H,2,,\r\n"
          "T6,08:00:00,08:00:00,ST_1,1,1,\r\n"
          "T6,08:20:00,08:20:00,C,2,,\r\n"
          "T7,18:00:00,18:00:00,C,1,,\r\n"
          "T7,18:20:00,18:20:00,ST_1,2,,\r\n");
}

// Zones: ST (Z1) → A (Z1) → B (Z2) → C (Z3) on R1. Rules: Z1→Z1 180,
// Z1→Z2 220 (given twice, once as 240: a conflict), Z2→Z3 180; none for
// Z1→Z3. Flat fare F9 on R2.
inline void WriteFareFeed(const QString &folder)
{
    WriteTimetableFeed(folder);
    Write(folder + "/stops.txt",
          "stop_id,stop_name,stop_lat,stop_lon,zone_id,location_type,parent_station\n"
          "ST,駅前,35.0,135.0,,1,\n"
          "ST_1,駅前,35.0001,135.0,Z1,0,ST\n"
          "ST_2,駅前,35.0002,135.0,Z1,0,ST\n"
          "A,一丁目,35.01,135.0,Z1,0,\n"
          "B,二丁目,35.02,135.0,Z2,0,\n"
          "C,市役所,35.03,135.0,Z3,0,\n"
          "H,病院,35.0,135.03,Z9,0,\n");
    Write(folder + "/fare_attributes.txt",
          "fare_id,price,currency_type,payment_method,transfers\n"
          "F180,180,JPY,0,0\nF220,220,JPY,0,0\nF240,240,JPY,0,0\nF9,200,JPY,0,0\n");
    Write(folder + "/fare_rules.txt",
          "fare_id,route_id,origin_id,destination_id,contains_id\n"
          "F180,,Z1,Z1,\nF220,R1,Z1,Z2,\nF240,R1,Z1,Z2,\nF180,R1,Z2,Z3,\nF9,R2,,,\n");
}

// One pole P (to Q) from April to September 2026, services side by side:
// WK every weekday 07:00 and 08:00; SCH a school trip 07:30, off for the
// summer (7月21日〜8月31日); TWT 09:00 on Tuesday to Thursday; NEW 10:00 from
// 4月15日; SA 07:00 on Saturdays, SA2 12:00 on Saturdays until 8月29日; SU
// 09:30 on Sundays and holidays. The weekday services keep holidays off, and
// 8月14日, a Friday, runs SU alone.
inline void WriteDayTypesFeed(const QString &folder)
{
    Write(folder + "/stops.txt", "stop_id,stop_name,stop_lat,stop_lon\nP,中央,35.0,135.0\nQ,終点,35.01,135.0\n");
    Write(folder + "/routes.txt", "route_id,agency_id,route_short_name,route_long_name,route_type\nR,X,1,中央線,3\n");
    Write(folder + "/feed_info.txt",
          "feed_publisher_name,feed_publisher_url,feed_lang,feed_start_date,feed_end_date\n"
          "テストバス,http://example.jp,ja,20260401,20260930\n");
    const struct
    {
        const char *service, *weekdays, *from, *to, *time;
    } services[] = {
        {"WK", "1,1,1,1,1,0,0", "20260401", "20260930", "07:00:00"}, {"WK", "", "", "", "08:00:00"},
        {"SCH", "1,1,1,1,1,0,0", "20260401", "20260930", "07:30:00"}, {"TWT", "0,1,1,1,0,0,0", "20260401", "20260930", "09:00:00"},
        {"NEW", "1,1,1,1,1,0,0", "20260415", "20260930", "10:00:00"}, {"SA", "0,0,0,0,0,1,0", "20260401", "20260930", "07:00:00"},
        {"SA2", "0,0,0,0,0,1,0", "20260401", "20260829", "12:00:00"}, {"SU", "0,0,0,0,0,0,1", "20260401", "20260930", "09:30:00"},
    };
    QByteArray calendar = "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,end_date\n";
    QByteArray trips = "route_id,service_id,trip_id,trip_headsign\n";
    QByteArray times = "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n";
    int n = 0;
    for (const auto &s : services) {
        if (*s.weekdays)
            calendar += QByteArray(s.service) + "," + s.weekdays + "," + s.from + "," + s.to + "\n";
        const QByteArray trip = "T" + QByteArray::number(++n);
        trips += QByteArray("R,") + s.service + "," + trip + ",終点\n";
        times += trip + "," + s.time + "," + s.time + ",P,1\n" + trip + ",11:59:00,11:59:00,Q,2\n";
    }
    QByteArray dates = "service_id,date,exception_type\n";
    QList<QDate> off;
    for (const jpholiday::Holiday &h : jpholiday::HolidaysOf(2026)) {
        if (h.date >= QDate(2026, 4, 1) && h.date <= QDate(2026, 9, 30) && h.date.dayOfWeek() <= 6)
            off << h.date;
    }
    off << QDate(2026, 8, 14);
    for (QDate d(2026, 7, 21); d <= QDate(2026, 8, 31); d = d.addDays(1))
        if (!off.contains(d))
            dates += "SCH," + d.toString("yyyyMMdd").toUtf8() + ",2\n";
    for (const QDate &d : off) {
        const QByteArray day = d.toString("yyyyMMdd").toUtf8();
        for (const char *s : {"WK", "SCH", "TWT", "NEW", "SA", "SA2"})
            dates += QByteArray(s) + "," + day + ",2\n";   // SCH: also in the summer
        dates += "SU," + day + ",1\n";
    }
    Write(folder + "/calendar.txt", calendar);
    Write(folder + "/calendar_dates.txt", dates);
    Write(folder + "/trips.txt", trips);
    Write(folder + "/stop_times.txt", times);
}

} // namespace timetabletest
