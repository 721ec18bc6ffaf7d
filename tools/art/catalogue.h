// The show's data as we make it: every entry of "velk.dat", by name, with its generator.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive_writer.h"
#include "art/picture.h"

namespace art {

struct PictureSource {
    const char* name;
    Picture (*generate)();
};

struct AnimationSource {
    const char* name;
    Animation (*generate)();
};

// In the order the archive stores them.
const std::vector<PictureSource>& pictureSources();
const std::vector<AnimationSource>& animationSources();

std::vector<uint8_t> encodePicture(const Picture& picture);
std::vector<uint8_t> encodeAnimation(const Animation& animation);

// All fifteen entries, generated and encoded (PCX or FLC); the pictures first, then the animations.
std::vector<ArchiveEntry> showEntries();

}  // namespace art
