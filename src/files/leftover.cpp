#include "files/leftover.h"

#include <atomic>
#include <cstring>
#include <random>

#include "platform/host/host.h"

namespace files {

namespace {

enum SlotState { freeSlot, filling, held };

// A signal handler may read a slot at any moment: a slot is used only once its path is whole.
struct Slot {
    std::atomic<int> state{freeSlot};
    bool directory = false;
    char path[4096];
};

Slot slots[32];

int take(const std::string& path, bool directory)
{
    if (path.size() >= sizeof slots[0].path)
        return -1;
    for (int i = 0; i < static_cast<int>(std::size(slots)); ++i) {
        int expected = freeSlot;
        if (!slots[i].state.compare_exchange_strong(expected, filling))
            continue;
        std::memcpy(slots[i].path, path.c_str(), path.size() + 1);
        slots[i].directory = directory;
        slots[i].state = held;
        return i;
    }
    return -1;  // removed by its owner all the same, only not on a signal
}

// The files first: a directory goes once empty.
void removeAll()
{
    for (const bool directories : {false, true})
        for (Slot& slot : slots)
            if (slot.state == held && slot.directory == directories)
                platform::removeNow(slot.path, slot.directory);
}

std::string randomName()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";  // Windows' names ignore case
    static std::random_device device;
    std::string name;
    for (int i = 0; i < 12; ++i)
        name += letters[device() % (sizeof letters - 1)];
    return name;
}

constexpr int attempts = 100;  // names taken one after another: someone is planting them

}  // namespace

Leftover::~Leftover() { discard(); }

void Leftover::discard()
{
    if (!path_.empty())
        platform::removeNow(path_.c_str(), directory_);
    keep();
}

std::FILE* Leftover::createFile(const std::string& prefix, const std::string& suffix, const std::string& like)
{
    for (int i = 0; i < attempts; ++i) {
        hold(prefix + randomName() + suffix, false);
        bool exists = false;
        if (std::FILE* file = platform::createNewFile(path_, like, exists))
            return file;
        keep();  // someone else's, or none
        if (!exists)
            return nullptr;
    }
    return nullptr;
}

bool Leftover::createDirectory(const std::string& prefix)
{
    for (int i = 0; i < attempts; ++i) {
        hold(prefix + randomName(), true);
        bool exists = false;
        if (platform::createPrivateDirectory(path_, exists))
            return true;
        keep();
        if (!exists)
            return false;
    }
    return false;
}

void Leftover::hold(const std::string& path, bool directory)
{
    keep();
    path_ = path;
    directory_ = directory;
    slot_ = take(path, directory);
}

void Leftover::keep()
{
    if (slot_ >= 0)
        slots[slot_].state = freeSlot;
    slot_ = -1;
    path_.clear();
}

void removeLeftoversOnEndSignals() { platform::onEndSignals(removeAll); }

}  // namespace files
