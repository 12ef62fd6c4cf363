// Work on items that do not depend on each other, spread over the
// processor's cores: each thread takes the next item not yet taken.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

// The threads worth starting for count items: one a core, at most count.
inline size_t ThreadsFor(size_t count, size_t most = 16)
{
    return std::max<size_t>(1, std::min({count, most, size_t(std::max(1u, std::thread::hardware_concurrency()))}));
}

// work(i) for every i below count, on ThreadsFor(count) threads (this one
// among them); work must be safe to run at once for different i.
template <typename Work>
void ParallelFor(size_t count, Work &&work)
{
    std::atomic<size_t> next{0};
    const auto run = [&] {
        for (size_t i = next++; i < count; i = next++)
            work(i);
    };
    std::vector<std::jthread> threads;
    try {
        for (size_t t = 1; t < ThreadsFor(count); ++t)
            threads.emplace_back(run);
    } catch (const std::system_error &) {
        // Fewer threads: this one takes what the others do not.
    }
    run();
}
