// Packs named entries into an archive the reader in src/data/ opens.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ArchiveEntry {
    std::string name;  // at most 39 characters
    std::vector<uint8_t> data;
};

// Header, directory (info word and info records zero) and the entries' bytes in the given order.
// Throws std::invalid_argument for a name that does not fit the 40-byte name field.
std::vector<uint8_t> packArchive(const std::vector<ArchiveEntry>& entries);
