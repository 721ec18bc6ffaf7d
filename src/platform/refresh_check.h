// The refresh check the kits with a real clock share: VELK_CLOCK=unsteady makes it fail, as on a
// machine whose timer cannot hold 70 Hz, and VELK_CLOCK=steady skips it (tests on a loaded machine
// must not meet the warning by chance). Otherwise eight refreshes are timed, and it fails when the
// typical one wakes more than half a refresh late.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform {

// sleepOneRefresh sleeps until the next refresh is due and returns how late it woke.
template <class SleepOneRefresh, class Duration>
bool refreshSteady(SleepOneRefresh sleepOneRefresh, Duration halfRefresh)
{
    const char* forced = std::getenv("VELK_CLOCK");
    if (forced && std::strcmp(forced, "unsteady") == 0)
        return false;
    if (forced && std::strcmp(forced, "steady") == 0)
        return true;
    decltype(sleepOneRefresh()) lateness[8];
    for (auto& late : lateness)
        late = sleepOneRefresh();
    std::nth_element(lateness, lateness + 4, lateness + 8);
    return lateness[4] < halfRefresh;
}

}  // namespace platform
