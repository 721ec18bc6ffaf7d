// A display of another rate than the show's, simulated: each of its refreshes shows what the
// window would show there (platform/pacing.h), for the pacing report and for videos at a frame
// rate video sites take.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/pacing.h"

class PacedDisplay {
public:
    // vblank counts from 0; rgb, when pictures are kept, the 320x200 RGB picture it shows.
    using Show = std::function<void(uint64_t vblank, const platform::PacedPicture& shown, const uint8_t* rgb)>;

    PacedDisplay(platform::DisplayPacing pacing, bool pictures, Show show);

    // At the end of every show refresh, from refresh 0 on: the picture on screen during it (null
    // when no pictures are kept). The display refreshes that have all they show come out.
    void refreshEnded(const uint8_t* rgb);
    // After the show: the display refreshes that began before its end, the last refresh standing
    // in for any that would mix in the one after it.
    void finish();

private:
    void showOne(platform::PacedPicture shown);

    platform::DisplayPacing pacing_;
    bool pictures_;
    Show show_;
    uint32_t ended_ = 0;  // show refreshes ended
    uint64_t vblank_ = 0;
    // The pictures of the last two refreshes ended, in linear light too, and a mix of them.
    std::vector<uint8_t> previous_, current_, mixed_;
    std::vector<uint16_t> previousLinear_, currentLinear_;
};
