#include "art/catalogue.h"

#include "art/generators.h"
#include "art/parallel.h"
#include "flc_writer.h"
#include "pcx_writer.h"

namespace art {

const std::vector<PictureSource>& pictureSources()
{
    static const std::vector<PictureSource> sources = {
        {"loader.pcx", loaderPicture},     {"smokir.pcx", smokePicture},     {"greippi.pcx", revealPicture},
        {"glimso.pcx", zoomPicture},       {"glimbk.pcx", zoomBackground},   {"ympyrb.pcx", ringsPicture},
        {"lenscirc.pcx", lensMaskPicture}, {"lens.pcx", lensPicture},        {"tub.pcx", tunnelTexture},
        {"balls.pcx", ballSprites},        {"bigball.pcx", bigBallPicture},  {"krid.pcx", gridTexture},
        {"greets.pcx", greetingsPicture},
    };
    return sources;
}

const std::vector<AnimationSource>& animationSources()
{
    static const std::vector<AnimationSource> sources = {
        {"minitun.flc", minitunAnimation},
        {"3d.scn", anim3dAnimation},
    };
    return sources;
}

std::vector<uint8_t> encodePicture(const Picture& picture)
{
    return encodePcx(picture.width, picture.height, picture.pixels, picture.palette);
}

std::vector<uint8_t> encodeAnimation(const Animation& animation)
{
    FlcWriter writer(animation.width, animation.height, animation.millisecondsPerFrame);
    for (const std::vector<uint8_t>& frame : animation.frames)
        writer.addFrame(frame, animation.palette);
    return writer.finish();
}

std::vector<ArchiveEntry> showEntries()
{
    const auto& pictures = pictureSources();
    const auto& animations = animationSources();
    const int pictureCount = int(pictures.size());
    std::vector<ArchiveEntry> entries(pictures.size() + animations.size());
    // Every entry is made on its own, so they can be made side by side.
    parallelFor(int(entries.size()), [&](int i) {
        if (i < pictureCount)
            entries[i] = {pictures[i].name, encodePicture(pictures[i].generate())};
        else
            entries[i] = {animations[i - pictureCount].name, encodeAnimation(animations[i - pictureCount].generate())};
    });
    return entries;
}

}  // namespace art
