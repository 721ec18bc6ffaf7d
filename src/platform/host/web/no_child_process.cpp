// The browser build starts no other program (velk-render for node has no --video) and gets no
// end signals.
#include "platform/host/host.h"

namespace platform {

std::unique_ptr<ChildProcess> ChildProcess::start(const std::vector<std::string>&, bool& notFound)
{
    notFound = true;
    return nullptr;
}

int runProgram(const std::vector<std::string>&) { return -1; }

void onEndSignals(void (*)()) {}  // a page is closed, not signalled

}  // namespace platform
