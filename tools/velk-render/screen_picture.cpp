/*
 * Turns each presented frame into RGB in one buffer, limits that buffer in place when a gentle
 * view exists, and hands it to the analysis.
 */
#include "screen_picture.h"

#include "safety/colour.h"

ScreenPicture::ScreenPicture(bool gentle, bool analyse)
    : gentle_(gentle ? std::make_unique<safety::GentleView>() : nullptr),
      analysis_(analyse ? std::make_unique<flash::Analysis>() : nullptr)
{
}

void ScreenPicture::present(uint32_t refresh, const uint8_t* pixels, const uint8_t* palette)
{
    safety::expandRgb(pixels, palette, 320 * 200, rgb_);
    if (gentle_)
        gentle_->limit(rgb_, safety::refreshTime(refresh));
}

void ScreenPicture::refreshEnded(int scene)
{
    // A frame held over several refreshes is added again at each.
    if (analysis_)
        analysis_->add(rgb_, scene);
}
