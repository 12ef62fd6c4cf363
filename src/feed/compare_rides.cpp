// Rides are keyed by numbers, not by joined strings: every route and zone id
// of both feeds gets its rank among them (so the keys sort as the ids do),
// every price its number as rides compare it, and the rules of a feed sorted
// by key are its rides. A zone's name and a fare's price text are made once,
// not per rule.
#include "feed/compare_rides.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <compare>

namespace feed {

QString FarePrice(const Fare &f)
{
    if (f.currency.isEmpty() || f.currency == QLatin1String("JPY"))
        return f.price.endsWith(QStringLiteral("円")) ? f.price : f.price + QStringLiteral("円");
    return f.price + QLatin1Char(' ') + f.currency;
}

bool PlainPrice(const QString &text, double &value)
{
    static const QRegularExpression number(QStringLiteral("^[0-9]+(\\.[0-9]*)?$"));
    if (!number.match(text).hasMatch())
        return false;
    value = text.toDouble();
    return true;
}

namespace {

struct RideKey
{
    int32_t route, origin, destination, contains;
    friend auto operator<=>(const RideKey &, const RideKey &) = default;
};

struct Ride
{
    RideKey key;
    int32_t rule;   // its first rule
    // Its distinct prices (by price number), each with the fare of the first
    // rule that gives it (-1 for an unknown fare_id).
    std::vector<std::pair<int32_t, int32_t>> prices;
};

class Rides
{
public:
    Rides(const Reading &before, const Reading &after) : before_(before), after_(after)
    {
        for (const Reading *r : {&before, &after}) {
            std::vector<RideKey> &keys = r == &before ? keysBefore_ : keysAfter_;
            keys.reserve(r->fareRules.size());
            for (const FareRule &rule : r->fareRules)
                keys.push_back({TextNumber(0, rule.routeId), TextNumber(1, rule.origin), TextNumber(2, rule.destination),
                                TextNumber(3, rule.contains)});
        }
        // Ranks in the order of the texts.
        std::vector<int32_t> order(texts_.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = int32_t(i);
        std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return texts_[size_t(a)] < texts_[size_t(b)]; });
        rank_.resize(order.size());
        for (size_t i = 0; i < order.size(); ++i)
            rank_[size_t(order[i])] = int32_t(i);
        ranked_.resize(order.size());
        for (size_t i = 0; i < order.size(); ++i)
            ranked_[i] = texts_[size_t(order[i])];
        zoneNames_.resize(order.size());
        named_.assign(order.size(), 0);
        for (const Reading *r : {&before, &after}) {
            std::vector<QString> &prices = r == &before ? pricesBefore_ : pricesAfter_;
            for (const Fare &fare : r->fares)
                prices.push_back(FarePrice(fare));
        }
    }

    void AppendChanges(std::vector<Change> &changes)
    {
        const std::vector<Ride> was = RidesOf(before_), now = RidesOf(after_);
        // Counted first: a change is big, and there may be one a rule.
        size_t count = 0;
        for (size_t i = 0, j = 0; i < now.size() || j < was.size();) {
            if (j == was.size() || (i < now.size() && now[i].key < was[j].key)) {
                ++count;
                ++i;
            } else if (i == now.size() || was[j].key < now[i].key) {
                ++count;
                ++j;
            } else {
                count += SamePrices(was[j++], now[i++]) ? 0 : 1;
            }
        }
        changes.reserve(changes.size() + count);
        // Both sorted by key, so by route: route by route, the rides of the
        // feed after that are new or priced anew, then those removed.
        size_t i = 0, j = 0, gone = 0;
        while (i < now.size() || gone < was.size()) {
            const int32_t route = gone == was.size() || (i < now.size() && now[i].key.route <= was[gone].key.route) ? now[i].key.route
                                                                                                                     : was[gone].key.route;
            const size_t first = i;
            for (; i < now.size() && now[i].key.route == route; ++i) {
                const Ride &r = now[i];
                while (j < was.size() && was[j].key < r.key)
                    ++j;
                if (j == was.size() || was[j].key != r.key)
                    changes.push_back(Line(after_, r, nullptr, +1));
                else if (!SamePrices(was[j], r))
                    changes.push_back(Line(after_, r, &was[j], 0));
            }
            for (size_t k = first; gone < was.size() && was[gone].key.route == route; ++gone) {
                const Ride &r = was[gone];
                while (k < now.size() && now[k].key < r.key)
                    ++k;
                if (k == now.size() || now[k].key != r.key)
                    changes.push_back(Line(before_, r, nullptr, -1));
            }
        }
    }

private:
    // The number of a text in a rule's field.
    int32_t TextNumber(int field, const QString &text)
    {
        // Rules come in runs of one route and one boarding zone.
        int32_t &last = lastText_[field];
        if (last >= 0 && texts_[size_t(last)] == text)
            return last;
        const auto it = textNumbers_.constFind(text);
        if (it != textNumbers_.constEnd())
            return last = *it;
        last = int32_t(texts_.size());
        textNumbers_.insert(text, last);
        texts_.push_back(text);
        return last;
    }

    // A price as rides compare it: "170円", "170" and "170.0" alike (the
    // number once 円 is dropped), anything else as written.
    int32_t PriceNumber(const QString &text)
    {
        QString bare = text;
        bare.remove(QStringLiteral("円"));
        bare = bare.trimmed();
        double value = 0;
        const bool plain = PlainPrice(bare, value);
        const QString key = plain ? QStringLiteral("\x01") + QString::number(value, 'g', 17) : bare;
        const auto it = priceNumbers_.constFind(key);
        if (it != priceNumbers_.constEnd())
            return *it;
        const int32_t n = int32_t(yen_.size());
        priceNumbers_.insert(key, n);
        yen_.push_back(plain ? value : std::numeric_limits<double>::quiet_NaN());
        return n;
    }

    std::vector<Ride> RidesOf(const Reading &r)
    {
        // Each fare's price number once; an unknown fare_id at the end.
        std::vector<int32_t> farePrice(r.fares.size() + 1);
        for (size_t f = 0; f < r.fares.size(); ++f)
            farePrice[f] = PriceNumber(FarePrice(r.fares[f]));
        farePrice.back() = PriceNumber(QStringLiteral("運賃不明"));
        std::vector<std::pair<RideKey, int32_t>> keyed;
        keyed.reserve(r.fareRules.size());
        const std::vector<RideKey> &numbers = &r == &before_ ? keysBefore_ : keysAfter_;
        for (size_t i = 0; i < numbers.size(); ++i) {
            const RideKey &n = numbers[i];
            keyed.push_back({{rank_[size_t(n.route)], rank_[size_t(n.origin)], rank_[size_t(n.destination)], rank_[size_t(n.contains)]},
                             int32_t(i)});
        }
        std::sort(keyed.begin(), keyed.end());
        std::vector<Ride> rides;
        for (const auto &[key, rule] : keyed) {
            if (rides.empty() || rides.back().key != key)
                rides.push_back({key, rule, {}});
            // A rule repeated, or two fares of one price: one price.
            const int fare = r.fareRules[size_t(rule)].fare;
            const int32_t price = farePrice[fare < 0 ? r.fares.size() : size_t(fare)];
            auto &prices = rides.back().prices;
            if (std::none_of(prices.begin(), prices.end(), [&](const auto &p) { return p.first == price; }))
                prices.push_back({price, fare});
        }
        for (Ride &ride : rides)
            std::sort(ride.prices.begin(), ride.prices.end());
        return rides;
    }

    static bool SamePrices(const Ride &a, const Ride &b)
    {
        return std::equal(a.prices.begin(), a.prices.end(), b.prices.begin(), b.prices.end(),
                          [](const auto &x, const auto &y) { return x.first == y.first; });
    }

    // A zone as riders know it: the name of its first stop (in the feed
    // after, else before); the zone's id when no stop names it.
    const QString &ZoneName(int32_t rank)
    {
        if (!named_[size_t(rank)]) {
            if (stopOfZone_.isEmpty()) {
                for (const Reading *r : {&after_, &before_}) {
                    for (const Stop &s : r->stops) {
                        if (!stopOfZone_.contains(s.zone))
                            stopOfZone_.insert(s.zone, s.name);
                    }
                }
            }
            zoneNames_[size_t(rank)] = stopOfZone_.value(ranked_[size_t(rank)], ranked_[size_t(rank)]);
            named_[size_t(rank)] = 1;
        }
        return zoneNames_[size_t(rank)];
    }
    QString RideText(const RideKey &key)
    {
        const bool from = !ranked_[size_t(key.origin)].isEmpty(), to = !ranked_[size_t(key.destination)].isEmpty();
        QString text = !from && !to ? QStringLiteral("全区間")
                                    : (from ? ZoneName(key.origin) : QStringLiteral("各停留所")) + QStringLiteral("→")
                                          + (to ? ZoneName(key.destination) : QStringLiteral("各停留所"));
        if (!ranked_[size_t(key.contains)].isEmpty())
            text += QStringLiteral("（") + ZoneName(key.contains) + QStringLiteral("経由）");
        return text;
    }

    // "220円/240円": each price as the first rule giving it writes it, in
    // the order of the texts.
    QString PricesText(const Reading &r, const Ride &ride) const
    {
        const std::vector<QString> &prices = &r == &before_ ? pricesBefore_ : pricesAfter_;
        const auto text = [&](int32_t fare) { return fare < 0 ? QStringLiteral("運賃不明") : prices[size_t(fare)]; };
        if (ride.prices.size() == 1)
            return text(ride.prices.front().second);
        QStringList texts;
        for (const auto &[price, fare] : ride.prices)
            texts << text(fare);
        texts.sort();
        return texts.join(QLatin1Char('/'));
    }
    double Yen(const Ride &ride) const
    {
        return ride.prices.size() == 1 ? yen_[size_t(ride.prices.front().first)] : std::numeric_limits<double>::quiet_NaN();
    }

    // The ride's line: added (+1) or removed (-1), as it stands in r; else
    // priced anew, r being the feed after and was the ride before.
    Change Line(const Reading &r, const Ride &ride, const Ride *was, int way)
    {
        const FareRule &rule = r.fareRules[size_t(ride.rule)];
        const QString text = RideText(ride.key);
        QString detail;
        if (way > 0)
            detail = QStringLiteral("%1 %2（追加）").arg(text, PricesText(r, ride));
        else if (way < 0)
            detail = QStringLiteral("%1 %2（削除）").arg(text, PricesText(r, ride));
        else
            detail = QStringLiteral("%1 %2 → %3").arg(text, PricesText(before_, *was), PricesText(r, ride));
        Change c{ChangeGroup::Fares,
                 QStringLiteral("fare_ride_changed"),
                 rule.routeId.isEmpty() ? QStringLiteral("全系統") : rule.routeId,
                 detail,
                 way >= 0 ? QStringLiteral("fare_rules.txt") : QString(),
                 way >= 0 ? rule.record : 0};
        c.route = rule.routeId;
        c.way = way;
        if (way <= 0)
            c.from = Yen(was ? *was : ride);
        if (way >= 0)
            c.to = Yen(ride);
        return c;
    }

    const Reading &before_;
    const Reading &after_;
    QHash<QString, int32_t> textNumbers_;
    std::vector<QString> texts_;
    int32_t lastText_[4] = {-1, -1, -1, -1};
    std::vector<RideKey> keysBefore_, keysAfter_;   // each rule's text numbers
    std::vector<int32_t> rank_;
    QHash<QString, int32_t> priceNumbers_;
    std::vector<double> yen_;
    std::vector<QString> ranked_;       // the texts by rank
    QHash<QString, QString> stopOfZone_;
    std::vector<QString> zoneNames_;    // by rank, where named_
    std::vector<char> named_;
    std::vector<QString> pricesBefore_, pricesAfter_;   // each fare's FarePrice
};

} // namespace

void AppendRideChanges(const Reading &before, const Reading &after, std::vector<Change> &changes)
{
    Rides(before, after).AppendChanges(changes);
}

} // namespace feed
