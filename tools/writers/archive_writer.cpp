/*
 * Lays the archive out as a 12-byte head, four tables (names, sizes, offsets, info records) and
 * then the data. A first pass checks the names and adds up the sizes, so unfit input throws before
 * any output is built, and the offsets can be written ahead of the data they point to.
 */
#include "archive_writer.h"

#include <stdexcept>

#include "byte_writer.h"

namespace {
constexpr size_t nameSize = 40;
constexpr size_t infoSize = 16;
}  // namespace

std::vector<uint8_t> packArchive(const std::vector<ArchiveEntry>& entries)
{
    using namespace writers;
    const size_t count = entries.size();
    // Each entry takes 64 bytes of tables, so with two entries the data starts at 12 + 128 = 140.
    const size_t directoryEnd = 12 + (nameSize + 4 + 4 + infoSize) * count;
    size_t total = directoryEnd;
    for (const ArchiveEntry& entry : entries) {
        // A name must be shorter than its field so that a zero ends it; a zero inside would end it
        // early.
        if (entry.name.size() >= nameSize || entry.name.find('\0') != std::string::npos)
            throw std::invalid_argument("archive entry name too long: " + entry.name);
        total += entry.data.size();
    }
    if (total > INT32_MAX)
        throw std::invalid_argument("archive larger than 2 GB");

    std::vector<uint8_t> out{'t', 'A', 'A', 't'};
    out.reserve(total);
    putLong(out, static_cast<int64_t>(count));
    putLong(out, 0);
    for (const ArchiveEntry& entry : entries) {
        out.insert(out.end(), entry.name.begin(), entry.name.end());
        out.resize(out.size() + nameSize - entry.name.size(), 0);
    }
    for (const ArchiveEntry& entry : entries)
        putLong(out, static_cast<int64_t>(entry.data.size()));
    size_t offset = directoryEnd;
    for (const ArchiveEntry& entry : entries) {
        putLong(out, static_cast<int64_t>(offset));
        offset += entry.data.size();
    }
    out.resize(out.size() + infoSize * count, 0);
    for (const ArchiveEntry& entry : entries)
        out.insert(out.end(), entry.data.begin(), entry.data.end());
    return out;
}
