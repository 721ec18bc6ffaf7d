// The gentle view: the picture as shown, kept within the flash rule (safety/flash_count.h).
// It works on the colours about to be shown, never on the show's state, and sees no picture
// ahead: where showing the new picture would give a 10° field its fourth flash within a second,
// the pixels of that field that would make the swing ease toward the new picture only as far as
// makes no transition, and else keep what they showed. Where nothing flashes, the picture is
// shown as it is, to the bit.
#pragma once

#include <cstdint>
#include <vector>

#include "safety/flash_count.h"

namespace safety {

class GentleView {
public:
    explicit GentleView(int width = 320, int height = 200);

    // rgb: the picture about to be shown, as 8-bit RGB triples, rows top to bottom, shown from
    // microseconds on (a time from any start, never going back: a display refresh's, whatever
    // the display's rate); changed in place where it would flash too often. The rule counts in
    // seconds of that time, so it holds at any rate pictures come at. Returns whether changed.
    bool limit(uint8_t* rgb, int64_t microseconds);
    // The show's own rate: the picture of the next 70 Hz refresh (refreshTime of the pictures
    // limited so far).
    bool limit(uint8_t* rgb) { return limit(rgb, refreshTime(counter_.refresh())); }

private:
    void easeFields(uint8_t* rgb, const std::vector<FlashCounter::Rect>& over);
    void easeRow(uint8_t* rgb, int y, int first, int last);

    FlashCounter counter_;  // its last picture taken is the one shown last
    // Per column, the change in how many fields over the limit cover the row being eased from the
    // column before, this round.
    std::vector<int32_t> cover_;
    // For the row being eased: which pixels, their colours a quarter and halfway toward the new
    // picture, and whether those keep still.
    std::vector<uint8_t> ease_;
    std::vector<uint8_t> between_[2], still_[2];
};

}  // namespace safety
