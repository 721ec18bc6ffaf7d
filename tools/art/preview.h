// The contact sheet: every picture with its palette, the pictures as their scenes show them, and
// sample frames of both animations, in one PNG for review.
#pragma once

#include <string>

namespace art {

// False when the file cannot be written.
bool writeContactSheet(const std::string& path);

}  // namespace art
