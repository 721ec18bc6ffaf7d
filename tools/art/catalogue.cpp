/*
 * Ties archive names to generators and produces the entries in two passes, first making all the
 * artwork, then encoding it. Both passes number the work the same way, pictures first and
 * animations after them, and each job fills only the slot of its own number. The order of the
 * results therefore follows the source lists, whichever job finishes first.
 */
#include "art/catalogue.h"

#include "art/generators.h"
#include "art/parallel.h"
#include "flc_writer.h"
#include "pcx_writer.h"

namespace art {

const std::vector<PictureSource>& pictureSources()
{
    // Built once on first use, which C++ makes safe between threads, and kept until the program
    // ends, so the returned reference stays valid.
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

namespace {

std::vector<uint8_t> encodePicture(const Picture& picture)
{
    return encodePcx(picture.width, picture.height, picture.pixels, picture.palette);
}

std::vector<uint8_t> encodeAnimation(const Animation& animation)
{
    FlcWriter writer(animation.width, animation.height, animation.millisecondsPerFrame);
    // An animation has a single palette, so the same one goes with every frame.
    for (const std::vector<uint8_t>& frame : animation.frames)
        writer.addFrame(frame, animation.palette);
    return writer.finish();
}

}  // namespace

Artwork generateArt()
{
    const auto& pictures = pictureSources();
    const auto& animations = animationSources();
    const int pictureCount = int(pictures.size());
    // All slots exist before the jobs start. Growing the vectors inside the jobs would move
    // elements that other threads are writing.
    Artwork art{std::vector<Picture>(pictures.size(), Picture(0, 0)), std::vector<Animation>(animations.size())};
    // Every generator works on its own, so they can run side by side.
    parallelFor(pictureCount + int(animations.size()), [&](int i) {
        // With 13 pictures, job 12 makes the last of them and job 13 makes animation 0.
        if (i < pictureCount)
            art.pictures[i] = pictures[i].generate();
        else
            art.animations[i - pictureCount] = animations[i - pictureCount].generate();
    });
    return art;
}

std::vector<ArchiveEntry> encodeArt(const Artwork& art)
{
    const int pictureCount = int(art.pictures.size());
    std::vector<ArchiveEntry> entries(art.pictures.size() + art.animations.size());
    parallelFor(int(entries.size()), [&](int i) {
        // Names are matched by position alone, so the artwork must keep the order of the source
        // lists and hold no more items than they do.
        if (i < pictureCount)
            entries[i] = {pictureSources()[i].name, encodePicture(art.pictures[i])};
        else
            entries[i] = {animationSources()[i - pictureCount].name, encodeAnimation(art.animations[i - pictureCount])};
    });
    return entries;
}

std::vector<ArchiveEntry> showEntries() { return encodeArt(generateArt()); }

}  // namespace art
