// The rides of two feeds' fare rules compared by what a rider pays: each
// ride (route, boarding zone, alighting zone, zone passed) with its prices
// before and after, however the fares are numbered.
#pragma once

#include "feed/compare.h"

namespace feed {

// "650円" (a price in yen, or one written with 円), else "6.50 USD".
QString FarePrice(const Fare &fare);
// A price as a number where it is written as one (digits, at most one
// point); anything else ("1,000", "200円", "nan") is compared as written.
bool PlainPrice(const QString &text, double &value);

// Appends one fare_ride_changed a ride added, removed or priced anew,
// grouped by route (in the order of the route ids); within a route the rides
// of the feed after (added or priced anew) before those removed, each in the
// order of its ids.
void AppendRideChanges(const Reading &before, const Reading &after, std::vector<Change> &changes);

} // namespace feed
