// The gentle view: the picture as shown, kept within the flash rule (safety/flash_count.h) and
// free of striking stripes (safety/stripes.h). It works on the colours about to be shown, never on
// the show's state, and sees no picture ahead.
//
// It limits the swing, not the picture: where a 10-degree field would make one transition more
// than the rule allows within a second (and, more lightly, two transitions before that, so that
// little is left to hold at the limit), the picture there becomes a mix of the show's latest
// picture and the mean of its pictures of the last 0.1 s (so it moves with the show, in colours
// the scene showed or between them), by a weight that varies smoothly across the picture (cells
// of 16 pixels, blended between their centres) and fades out over half a second once the
// flashing stops. Only where that mean still flashes too much does the mix go on toward the mean
// of the last third of a second, which evens out any flashing faster than three a second. Where
// flashing of three or more a second has gone on for most of the last five seconds (extended
// flashing), it allows three transitions a second, not six. Where the stripes finder sees
// striking stripes, the whole picture's contrast is lowered toward its mean colour until it no
// longer does. Elsewhere the picture is shown as it is, to the bit.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "safety/flash_count.h"
#include "safety/stripes.h"

namespace safety {

class GentleView {
public:
    explicit GentleView(int width = 320, int height = 200);

    // rgb: the picture about to be shown, as 8-bit RGB triples, rows top to bottom, shown from
    // microseconds on (a time from any start, never going back: a display refresh's, whatever
    // the display's rate; pictures are taken to come at an even rate); changed in place where it
    // would flash too often or shows striking stripes. The rule counts in seconds of that time,
    // so it holds at any rate pictures come at. Returns whether the picture was changed.
    bool limit(uint8_t* rgb, int64_t microseconds);
    // The show's own rate: the picture of the next 70 Hz refresh (refreshTime of the pictures
    // limited so far).
    bool limit(uint8_t* rgb) { return limit(rgb, refreshTime(counter_.refresh())); }

    static constexpr int cell = 16;                              // pixels each way
    static constexpr int64_t shortWindow = 100000;               // 0.1 s: the mean it mixes toward first
    static constexpr int64_t longWindow = microsecondsPerSecond / 3;  // then toward this one's
    static constexpr float release = 0.5f;  // seconds for a cell's weight to fade out from the most
    static constexpr float raiseBy = 1.0f;  // a cell's weight added each round it is over
    static constexpr float most = 5.0f;     // the weight of the last picture shown alone
    static constexpr float softest = 2.0f;  // the most two transitions before the limit: the long mean
    static constexpr float slowTime = 0.5f; // seconds

private:
    struct Kept {
        int64_t time;
        size_t slot;
    };
    void remember(const uint8_t* rgb, int64_t microseconds);
    void followSlowly(float seconds);
    void cellGainsNow();
    void gainRow(int y);
    void compose(const uint8_t* in, uint8_t* out, int first, int last);
    void lowerContrast(uint8_t* rgb);
    void raise(const std::vector<FlashCounter::Rect>& over, float upTo);
    bool stripedPicture(const uint8_t* rgb);
    void followStripes(const uint8_t* in, float seconds);
    int limitNow(const FlashCounter::Second& second, int64_t microseconds);

    int width_, height_;
    int cellsAcross_, cellsDown_;
    FlashCounter counter_;  // its last picture taken is the one shown last
    StripeFinder stripes_;
    // The show's pictures of the last longWindow, oldest first, in slots of pictures_.
    std::deque<Kept> kept_;
    std::vector<std::vector<uint8_t>> pictures_;
    std::vector<size_t> freeSlots_;
    size_t inShort_ = 0;  // of kept_, the newest ones within shortWindow
    std::vector<uint16_t> shortSum_, longSum_;  // per component, over the windows
    // Per cell: 0 the show's picture, 1 the short mean, 2 the long mean, 3 the slow one, 4 the
    // show's darkened to the brightness shown last, 5 the last picture shown.
    std::vector<float> levels_;
    std::vector<uint16_t> weights_[5];  // per component of a row: each step's, on a scale of 256
    std::vector<uint16_t> slowMean_;    // per component: the long mean followed slowly, 8.8 bits
    bool slowFollowed_ = false;         // some cell was past the long mean at the last picture
    std::vector<uint16_t> gain_;        // per component of a row: the darkening's, on a scale of 256
    std::vector<float> cellGains_;      // per cell
    bool gainsKnown_ = false;           // for the current picture
    std::vector<uint32_t> columnSums_;  // per component of a row, down the picture
    std::vector<uint16_t> meanShare_;   // per component of a row: the mean colour's share, rounded
    std::vector<int> cellOf_;       // per column: the cell whose centre is at or left of it (-1 none)
    std::vector<float> cellPart_;   // and how far it is toward the next one's
    std::vector<uint16_t> luminance_;
    float contrast_ = 1.0f;  // 1 as shown; lower toward the picture's mean colour
    float contrastGoal_ = 1.0f;
    uint32_t picturesSeen_ = 0;
    int64_t lastTime_ = 0;
    int limit_ = transitionLimit;
    std::deque<std::pair<int64_t, bool>> busy_;  // the last five seconds: a second of four transitions or more
    size_t busyCount_ = 0;
};

}  // namespace safety
