/*
 * Keeps a refresh counter that moves only when the program waits or reads a key. Scripted keys
 * move into a waiting queue as the counter reaches them, and presented pictures carry its value to
 * the sink.
 */
#include "platform/virtual/virtual_machine.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

VirtualMachine::VirtualMachine(VirtualOptions options) : options_(std::move(options)) { deliverKeys(); }

void VirtualMachine::present(const uint8_t* pixels, const uint8_t* palette)
{
    ++presentations_;
    if (options_.frameSink)
        options_.frameSink(refreshes_, pixels, palette);
}

void VirtualMachine::deliverKeys()
{
    // upper_bound includes keys due at this very refresh; those sharing a refresh keep their
    // script order.
    const auto end = options_.keys.upper_bound(refreshes_);
    for (auto it = options_.keys.begin(); it != end; ++it)
        waiting_.push_back(it->second);
    options_.keys.erase(options_.keys.begin(), end);
}

bool VirtualMachine::keyWaiting() { return !waiting_.empty(); }

uint8_t VirtualMachine::readKey()
{
    // A read with nothing waiting would block for ever on a real machine; here time moves on instead.
    while (waiting_.empty()) {
        if (options_.keys.empty()) {
            std::fputs("virtual machine: readKey with no key left in the script\n", stderr);
            std::abort();
        }
        // The counter jumps straight to the next key's refresh without running the kit, so no
        // samples are mixed and no tick happens.
        refreshes_ = options_.keys.begin()->first;
        deliverKeys();
    }
    const uint8_t code = waiting_.front();
    waiting_.pop_front();
    return code;
}

void VirtualMachine::waitRefresh(const std::atomic<uint32_t>& count, uint32_t seen)
{
    // Runs at least refreshesPerWait refreshes, then continues until count differs from seen.
    for (int i = 0; i < options_.refreshesPerWait || count.load() == seen; ++i) {
        ++refreshes_;
        deliverKeys();
        if (!kit_.refresh()) {
            std::fputs("virtual machine: waitFrame with no refresh timer running\n", stderr);
            std::abort();
        }
    }
}

}  // namespace platform
