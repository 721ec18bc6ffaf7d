/*
 * Keeps one pointer to the back end, without owning it; asking before useMachine ends the process.
 */
#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {
Machine* current = nullptr;
}

Machine& machine()
{
    if (!current) {
        std::fputs("velk: no machine chosen\n", stderr);
        std::abort();
    }
    return *current;
}

void useMachine(Machine& m) { current = &m; }

}  // namespace platform
