// kit_clock_probe SECONDS: plays the tests' song through the live sound kit on the SDL audio
// driver named by SDL_AUDIODRIVER and measures, by hand rather than as a test:
// - drift: refreshes ticked against refreshes of samples heard (every 10 s and at the end);
// - the clock's rate against the wall clock, and the process's CPU use;
// - with the disk driver (SDL_DISKAUDIOFILE), the offset between the moment the status first
//   reports a row and the moment that row's first sample reaches the output, judged from the
//   times the driver writes its blocks to the file.
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "fixtures/fixture_song.h"
#include "platform/live/live_kit.h"

namespace {

using Clock = std::chrono::steady_clock;
std::atomic<uint32_t> ticks{0};
std::mutex tickMutex;
std::condition_variable tickSignal;

void tick() { ticks.fetch_add(1); }

class ProbeKit : public platform::LiveSoundKit {
public:
    ProbeKit()
        : LiveSoundKit([] {
              { std::lock_guard<std::mutex> lock(tickMutex); }
              tickSignal.notify_all();
          })
    {
    }
    uint64_t heard() { return heardSamples(); }
};

double seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

double cpuSeconds()
{
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return use.ru_utime.tv_sec + use.ru_stime.tv_sec + (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    const int duration = argc > 1 ? std::atoi(argv[1]) : 180;
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    const char* diskFile = std::getenv("SDL_DISKAUDIOFILE");
    const bool disk = driver && std::string(driver) == "disk" && diskFile;
    FixtureDirectory directory;
    writeFixture(fixtureSong(4));
    ProbeKit kit;
    int output = 0;
    bool synchronised = true;
    kit.setDefaults();
    kit.detect(output);
    kit.measureRefresh(synchronised);
    if (kit.isNoSound(output) || !synchronised || kit.initialise() || kit.loadModule("velk.s3m")) {
        std::fprintf(stderr, "kit_clock_probe: no output, unsteady clock or no module\n");
        return 1;
    }
    // The disk driver's writes: when the file reached which size.
    std::vector<std::pair<Clock::time_point, long>> writes;
    std::atomic<bool> watching{disk};
    std::thread watcher([&] {
        long last = -1;
        while (watching) {
            struct stat st;
            if (stat(diskFile, &st) == 0 && st.st_size != last)
                writes.push_back({Clock::now(), last = st.st_size});
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    const double cpuStart = cpuSeconds();
    kit.startRefreshTimer(tick);
    kit.play();
    const Clock::time_point start = Clock::now();
    struct Report {
        Clock::time_point at;
        uint32_t index;  // position * 64 + row
    };
    std::vector<Report> reports;
    uint32_t seen = 0;
    int nextSummary = 10;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(tickMutex);
            tickSignal.wait(lock, [&] { return ticks.load() != seen; });
        }
        seen = ticks.load();
        platform::SoundKit::Status status{};
        kit.status(status);
        const uint32_t index = status.position * 64 + status.row;
        if (reports.empty() || reports.back().index != index)
            reports.push_back({Clock::now(), index});
        const double elapsed = seconds(start, Clock::now());
        if (elapsed >= nextSummary || elapsed >= duration) {
            const double heardRefreshes = kit.heard() * 70.0 / 44100.0;
            std::printf("%6.1f s: %u refreshes ticked, %.1f refreshes of samples heard, drift %+.2f, %.3f Hz\n",
                        elapsed, seen, heardRefreshes, seen - heardRefreshes, seen / elapsed);
            nextSummary += 10;
            if (elapsed >= duration)
                break;
        }
    }
    const double wall = seconds(start, Clock::now());
    const double cpu = cpuSeconds() - cpuStart;
    kit.stop();
    kit.freeModule();
    kit.close();
    watching = false;
    watcher.join();
    std::printf("CPU: %.2f s in %.1f s, %.2f%% of a core\n", cpu, wall, 100 * cpu / wall);
    if (!disk)
        return 0;

    // Row n starts at the song's first sample plus 5,292 n (speed 6 at 125 BPM); the first
    // sample is the first that is not silent, as the first row holds a note.
    std::ifstream raw(diskFile, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(raw)), {});
    long first = 0;
    while (4 * first + 3 < static_cast<long>(bytes.size()) && bytes[4 * first] == 0 && bytes[4 * first + 1] == 0)
        ++first;
    // When a sample reached the output: its block was written, then played for a block's time.
    // The driver's stdio stream holds every other block back until the next one comes, 23 ms
    // later; a block that appears together with the next was due one block earlier.
    auto audible = [&](long sample) -> double {
        const long block = sample / 1024 * 1024;
        for (const auto& [at, size] : writes)
            if (size >= 4 * (block + 1024)) {
                const double heldBack = size >= 4 * (block + 2048) ? 1024 / 44100.0 : 0;
                return seconds(start, at) - heldBack + (sample - block) / 44100.0;
            }
        return -1;
    };
    // Every row lasts 8.4 refreshes and so is reported: the nth report is the nth row played.
    std::vector<double> offsets;
    for (size_t n = 1; n < reports.size(); ++n) {
        const double heard = audible(first + 5292L * static_cast<long>(n));
        if (heard >= 0)
            offsets.push_back(1000 * (seconds(start, reports[n].at) - heard));
    }
    std::sort(offsets.begin(), offsets.end());
    if (offsets.empty())
        return 0;
    double sum = 0;
    for (double o : offsets)
        sum += o;
    auto percentile = [&](size_t p) { return offsets[(offsets.size() - 1) * p / 100]; };
    std::printf("report minus audible, over %zu rows: mean %.1f ms; min %.1f, 5%% %.1f, median %.1f, "
                "95%% %.1f, max %.1f\n",
                offsets.size(), sum / offsets.size(), offsets.front(), percentile(5), percentile(50),
                percentile(95), offsets.back());
    return 0;
}
