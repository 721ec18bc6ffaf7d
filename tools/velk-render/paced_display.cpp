/*
 * Turns the show's refreshes into those of a display with another rate. refreshEnded() stores the
 * newest picture and emits the display refreshes whose later source has now ended; only two
 * pictures are held, so each must come out before the next call replaces the older one. finish()
 * follows the last refreshEnded(). Both emit through showOne(), which advances vblank_ and so
 * moves their loops on.
 */
#include "paced_display.h"

#include <cstring>

namespace {

constexpr size_t pictureBytes = 320 * 200 * 3;

}  // namespace

PacedDisplay::PacedDisplay(platform::DisplayPacing pacing, bool pictures, Show show)
    : pacing_(pacing), pictures_(pictures), show_(std::move(show))
{
    if (pictures_) {
        previous_.resize(pictureBytes);
        current_.resize(pictureBytes);
        mixed_.resize(pictureBytes);
        previousLinear_.resize(pictureBytes);
        currentLinear_.resize(pictureBytes);
    }
}

void PacedDisplay::refreshEnded(const uint8_t* rgb)
{
    if (pictures_) {
        // Swapping makes the newest picture the previous one without a copy; the oldest buffer is
        // then overwritten.
        previous_.swap(current_);
        previousLinear_.swap(currentLinear_);
        std::memcpy(current_.data(), rgb, pictureBytes);
        if (pacing_.motion == platform::Motion::blend)
            platform::linearLight(rgb, currentLinear_.data(), pictureBytes);
    }
    const uint32_t last = ended_++;
    // Each display refresh comes out once the last refresh it shows has ended: that one or the
    // one before it, whose pictures are at hand.
    for (platform::PacedPicture shown = pacing_.at(vblank_); shown.next <= last; shown = pacing_.at(vblank_))
        showOne(shown);
}

void PacedDisplay::finish()
{
    if (ended_ == 0)
        return;
    const double end = ended_;
    for (; pacing_.time(vblank_) * 70 < end;) {
        platform::PacedPicture shown = pacing_.at(vblank_);
        // With 100 refreshes ended, a mix of 99 and 100 becomes 99 alone.
        if (shown.next >= ended_)
            shown = {ended_ - 1, ended_ - 1, 0};
        showOne(shown);
    }
}

void PacedDisplay::showOne(platform::PacedPicture shown)
{
    const uint8_t* rgb = nullptr;
    if (pictures_) {
        const uint32_t last = ended_ - 1;
        rgb = shown.refresh == last ? current_.data() : previous_.data();
        if (shown.weight > 0) {
            platform::blendLinear(previousLinear_.data(), currentLinear_.data(), shown.weight, mixed_.data(), pictureBytes);
            rgb = mixed_.data();
        }
    }
    show_(vblank_, shown, rgb);
    ++vblank_;
}
