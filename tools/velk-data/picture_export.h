// PNG copies of PCX pictures and FLC animations, decoded by the show's own readers.
#pragma once

#include <filesystem>

// Recognises the file by its header. A 256-colour PCX picture becomes "<file>.png", an FLC or
// FLI animation "<file>-NNNN.png" per frame; a PCX of another kind gets a line on standard error
// saying why it has no PNG, other files are left alone. Returns false, after a message, when a
// picture or animation cannot be decoded or written.
bool exportPng(const std::filesystem::path& file);
