// Runs body(i) for i = 0..count-1 on all cores. The bodies must be independent of each other, so
// the result is the same whatever the number of cores.
#pragma once

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace art {

template <typename Body>
void parallelFor(int count, Body body)
{
    const int workers = std::max(1, std::min<int>(count, std::thread::hardware_concurrency()));
    std::atomic<int> next{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w)
        threads.emplace_back([&] {
            for (int i = next++; i < count; i = next++)
                body(i);
        });
    for (std::thread& t : threads)
        t.join();
}

}  // namespace art
