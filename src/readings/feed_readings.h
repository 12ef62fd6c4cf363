// The suggestions for a feed as it was read: learned from every stop name
// it has already read.
#pragma once

#include "feed/feed_reading.h"
#include "readings/suggest.h"

namespace readings {

// Learns each distinct (name, reading) of the feed's stops once.
Suggester LearnFeedReadings(const feed::Reading &reading, const Dictionary &dictionary);

} // namespace readings
