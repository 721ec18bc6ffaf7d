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

// Everything the generators make, in the order of the two source lists.
struct Artwork {
    std::vector<Picture> pictures;
    std::vector<Animation> animations;
};

Artwork generateArt();
// The fifteen entries as the archive stores them, PCX and FLC: the pictures, then the animations.
std::vector<ArchiveEntry> encodeArt(const Artwork& art);
std::vector<ArchiveEntry> showEntries();  // encodeArt(generateArt())

}  // namespace art
