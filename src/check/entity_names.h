// The names operators know a feed's stops, routes, trips, services, fares
// and offices by, for the checker's messages that name one by its id
// (「18_1」（天満屋 1番のりば）). Each part of a name is kept as a number into
// one pool of distinct texts, so a million trips of a few hundred headsigns
// cost a few numbers each; a name is written out only for a message that is
// kept.
#pragma once

#include "check/id_table.h"
#include "check/schema.h"

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <vector>

namespace check {

class EntityNames
{
public:
    // What the files say, as they are read; n is the entity's number in its
    // table of ids. An empty text is no name.
    void SetAgency(int agency, QByteArrayView name);
    void SetStop(int stop, QByteArrayView name, QByteArrayView platform);
    void SetRoute(int route, QByteArrayView longName, QByteArrayView shortName);
    void SetTrip(int trip, int service, QByteArrayView headsign);
    // The trip's first time (seconds), once its stop times are known.
    void SetTripDeparture(int trip, int seconds);
    // A service of calendar.txt runs on these weekdays (bit 0 Monday); one of
    // calendar_dates.txt alone, on the dates it lists (unless calendar.txt
    // gave it weekdays).
    void SetServiceWeekdays(int service, uint8_t weekdays);
    void SetServiceByDates(int service);
    void SetFare(int fare, QByteArrayView price, QByteArrayView currency);
    void SetOffice(int office, QByteArrayView name);

    // The names, "" when nothing is known.
    QString AgencyName(int agency) const;
    QString StopName(int stop) const;         // 天満屋 1番のりば
    QString RouteName(int route) const;       // 岡山駅→西大寺 2系統
    QString TripName(int trip) const;         // 平日 7:05発 岡山駅行
    QString ServiceName(int service) const;   // 平日
    QString FareName(int fare) const;         // 200円
    QString OfficeName(int office) const;
    // The name of entity n of kind; "" for a kind without names.
    QString Name(Kind kind, int n) const;

private:
    int32_t Text(QByteArrayView text);
    QString TextOf(int32_t text) const;

    IdTable m_texts;
    struct Two
    {
        int32_t first = -1, second = -1;
    };
    struct Trip
    {
        int32_t service = -1, headsign = -1, departure = -1;
    };
    std::vector<int32_t> m_agencies;
    std::vector<Two> m_stops;     // name, platform
    std::vector<Two> m_routes;    // long, short
    std::vector<Trip> m_trips;
    std::vector<int8_t> m_services;   // weekdays; -1 unknown, -2 by dates only
    std::vector<Two> m_fares;     // price, currency
    std::vector<int32_t> m_offices;
};

// 「id」（name）, or 「id」 when there is no name or the name is the id.
QString Named(QByteArrayView id, const QString &name);
// A pole by its stop's name and its のりば (platform_code): a number or mark
// as 天満屋 1番のりば, other words as written (東町ターミナル 降車専用).
QString PoleName(const QString &stopName, const QString &platform);

} // namespace check
