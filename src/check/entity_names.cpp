/*
 * Keeps what the check learns about agencies, stops, routes, trips, services, fares and offices in
 * vectors indexed by the caller's number, and builds the Japanese names shown to the user from it
 * on request. The setters put texts into one shared table, m_texts, and store just their numbers,
 * with -1 for an empty text. The name methods look an entry up, turn its numbers back into text
 * and join the parts. A number out of range gives an empty name, which Named then leaves out
 * beside the id.
 */
#include "check/entity_names.h"

#include "data/day_type.h"
#include "io/values.h"

#include <QStringList>

namespace check {

namespace {

// Sets entry n of v, growing v with empty entries up to it.
template <class T>
void Put(std::vector<T> &v, int n, const T &value)
{
    if (n < 0)
        return;
    // Growing can move the entries, so value must not refer into v; the setters pass temporaries.
    if (v.size() <= size_t(n))
        v.resize(size_t(n) + 1);
    v[size_t(n)] = value;
}

// Returns null for a negative n or one past the end. The pointer holds only until Put next grows
// v.
template <class T>
const T *At(const std::vector<T> &v, int n)
{
    return n >= 0 && size_t(n) < v.size() ? &v[size_t(n)] : nullptr;
}

// A headsign as a destination: 「岡山駅」 is 「岡山駅行」; one that says its
// own way (行, 方面, 循環) stays.
QString Destination(const QString &headsign)
{
    for (const char16_t *end : {u"行", u"行き", u"ゆき", u"方面", u"循環"}) {
        if (headsign.endsWith(QStringView(end)))
            return headsign;
    }
    return headsign + QStringLiteral("行");
}

} // namespace

int32_t EntityNames::Text(QByteArrayView text)
{
    return text.isEmpty() ? -1 : m_texts.Insert(text);
}

QString EntityNames::TextOf(int32_t text) const
{
    return text >= 0 ? io::Shown(m_texts.Key(text)) : QString();
}

void EntityNames::SetAgency(int agency, QByteArrayView name)
{
    Put(m_agencies, agency, Text(name));
}

void EntityNames::SetStop(int stop, QByteArrayView name, QByteArrayView platform)
{
    Put(m_stops, stop, Two{Text(name), Text(platform)});
}

void EntityNames::SetRoute(int route, QByteArrayView longName, QByteArrayView shortName)
{
    Put(m_routes, route, Two{Text(longName), Text(shortName)});
}

void EntityNames::SetTrip(int trip, int service, QByteArrayView headsign)
{
    // The departure is carried over, so SetTrip and SetTripDeparture may come in either order. The
    // new Trip is built from known before Put can move the entries.
    const Trip *known = At(m_trips, trip);
    Put(m_trips, trip, Trip{int32_t(service), Text(headsign), known ? known->departure : -1});
}

void EntityNames::SetTripDeparture(int trip, int seconds)
{
    const Trip *known = At(m_trips, trip);
    Put(m_trips, trip, Trip{known ? known->service : -1, known ? known->headsign : -1, int32_t(seconds)});
}

void EntityNames::SetServiceWeekdays(int service, uint8_t weekdays)
{
    // The mask keeps the value within 0 to 127, clear of the negative marks -1 (unknown) and -2
    // (set by dates).
    Put(m_services, service, int8_t(weekdays & 0x7f));
}

void EntityNames::SetServiceByDates(int service)
{
    // Weekdays already stored win over the dates mark, while SetServiceWeekdays replaces the mark
    // whenever it comes.
    const int8_t *known = At(m_services, service);
    if (!known || *known == -1)
        Put(m_services, service, int8_t(-2));
}

void EntityNames::SetFare(int fare, QByteArrayView price, QByteArrayView currency)
{
    Put(m_fares, fare, Two{Text(price), Text(currency)});
}

void EntityNames::SetOffice(int office, QByteArrayView name)
{
    Put(m_offices, office, Text(name));
}

QString EntityNames::AgencyName(int agency) const
{
    const int32_t *name = At(m_agencies, agency);
    return name ? TextOf(*name) : QString();
}

QString EntityNames::StopName(int stop) const
{
    const Two *s = At(m_stops, stop);
    // Without a name the platform alone is not shown.
    if (!s || s->first < 0)
        return QString();
    return PoleName(TextOf(s->first), TextOf(s->second));
}

QString EntityNames::RouteName(int route) const
{
    const Two *r = At(m_routes, route);
    if (!r)
        return QString();
    const QString longName = TextOf(r->first), shortName = TextOf(r->second);
    // At least one is empty here, so joining them gives the other without a stray space.
    if (longName.isEmpty() || shortName.isEmpty())
        return longName + shortName;
    return longName + u' ' + shortName;
}

QString EntityNames::TripName(int trip) const
{
    const Trip *t = At(m_trips, trip);
    if (!t)
        return QString();
    QStringList parts;
    if (const QString days = ServiceName(t->service); !days.isEmpty())
        parts << days;
    // Seconds are dropped and hours run on past 24: 29100 gives 8:05発, 90000 gives 25:00発.
    if (t->departure >= 0)
        parts << QStringLiteral("%1:%2発").arg(QString::number(t->departure / 3600),
                                                QString::number(t->departure / 60 % 60).rightJustified(2, u'0'));
    if (t->headsign >= 0)
        parts << Destination(TextOf(t->headsign));
    return parts.join(u' ');
}

QString EntityNames::ServiceName(int service) const
{
    const int8_t *days = At(m_services, service);
    if (!days || *days == -1)
        return QString();
    // A service set by dates is named as one with no weekday bits.
    return daytype::NameOf(*days == -2 ? 0 : uint8_t(*days));
}

QString EntityNames::FareName(int fare) const
{
    const Two *f = At(m_fares, fare);
    if (!f || f->first < 0)
        return QString();
    const QString price = TextOf(f->first), currency = TextOf(f->second);
    // A missing currency counts as yen: 200 with none or with "jpy" is 200円, with USD it is "200
    // USD".
    if (currency.isEmpty() || currency.compare(QLatin1String("JPY"), Qt::CaseInsensitive) == 0)
        return price + QStringLiteral("円");
    return price + u' ' + currency;
}

QString EntityNames::OfficeName(int office) const
{
    const int32_t *name = At(m_offices, office);
    return name ? TextOf(*name) : QString();
}

QString EntityNames::Name(Kind kind, int n) const
{
    switch (kind) {
    case Kind::Agency: return AgencyName(n);
    case Kind::Stop: return StopName(n);
    case Kind::Route: return RouteName(n);
    case Kind::Trip: return TripName(n);
    case Kind::Service: return ServiceName(n);
    case Kind::Fare: return FareName(n);
    case Kind::Office: return OfficeName(n);
    default: return QString();
    }
}

QString Named(QByteArrayView id, const QString &name)
{
    // An id that equals its name is shown once.
    const QString shown = io::Shown(id);
    if (name.isEmpty() || name == shown)
        return QStringLiteral("「%1」").arg(shown);
    return QStringLiteral("「%1」（%2）").arg(shown, name);
}

QString PoleName(const QString &stopName, const QString &platform)
{
    if (platform.isEmpty())
        return stopName;
    // platform_code holds the のりば's number or mark ("3", "G", "3・4"): that
    // is the 3番のりば. Any other text (降車専用, 3番のりば) is said as written.
    bool mark = platform.size() <= 8;
    // Separators alone don't make a mark: "3・4" becomes 3・4番のりば, but "-" has no letter or digit
    // and stays as written.
    bool sign = false;
    for (const QChar c : platform) {
        const char16_t u = c.unicode();
        // ASCII letters and digits, then the full-width digits, capitals and small letters.
        const bool latin = (u < 0x80 && c.isLetterOrNumber()) || (u >= 0xFF10 && u <= 0xFF19) ||
                           (u >= 0xFF21 && u <= 0xFF3A) || (u >= 0xFF41 && u <= 0xFF5A);
        sign = sign || latin;
        mark = mark && (latin || QStringView(u"・-－/／、,").contains(c));
    }
    if (mark && sign)
        return stopName + u' ' + platform + QStringLiteral("番のりば");
    return stopName + u' ' + platform;
}

} // namespace check
