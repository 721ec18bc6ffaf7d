// The flash rule's counting, shared by the gentle view (safety/gentle.h), which keeps what it
// shows inside the rule, and the flash analysis (tools/flash), which judges any picture by it.
//
// Each pixel's relative luminance (sRGB to linear, 0.2126/0.7152/0.0722) and red measure
// ((R - G - B) on linear components where saturated, R/(R+G+B) >= 0.8, else nothing) are averaged
// over every 10° field of view, a third of the picture each way (341x256 of a 1024x768 screen at
// 4:3). A field's measure swings between turning points; a move of 0.1 in luminance (the darker
// end below 0.8) or of more than 20 in red (on the scale of 320) away from the last extreme is a
// transition, however many pictures it takes, where more than a quarter of the field changed that
// way over the whole swing (each 4x4 block of it by the step, against the picture at the turn);
// a flash is two opposing transitions. More than six transitions of one field within a second of
// time, over three flashes, fail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace safety {

constexpr int refreshesPerSecond = 70;
constexpr int transitionLimit = 6;  // in any second, per field: three flashes
constexpr int64_t microsecondsPerSecond = 1000000;
// When the show's refresh starts, in microseconds: whole seconds apart exactly every 70 refreshes.
constexpr int64_t refreshTime(uint32_t refresh) { return refresh * microsecondsPerSecond / refreshesPerSecond; }

// Relative luminance on a scale of 65535:
constexpr int luminanceStep = 6554;   // 0.1 on that scale, the least move that counts
constexpr int luminanceDark = 52428;  // 0.8: the darker end of a transition stays below
// The red measure on a scale of 65535 for 320: a move of more than 20 counts.
constexpr int redStep = 4096;

// One kind of flash: general (luminance) or red.
enum FlashKind { generalFlash = 0, redFlash = 1 };

// A value swinging between turning points: dir > 0 rising (high the peak since the last turn),
// dir < 0 falling (low the trough), 0 before the first transition (low and high the range so far).
struct Swing {
    uint16_t low = 0;
    uint16_t high = 0;
    int8_t dir = 0;
};

// The measures of 8-bit RGB pixels, on the scales above.
uint16_t luminanceOf(const uint8_t* rgb);
uint16_t redOf(const uint8_t* rgb);
// The luminances of count pixels, many at a time.
void luminances(const uint8_t* rgb, uint16_t* light, size_t count);

class FlashCounter {
public:
    FlashCounter(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    int fieldWidth() const { return fieldWidth_; }
    int fieldHeight() const { return fieldHeight_; }

    // Looks at the next picture (8-bit RGB triples, rows top to bottom) against the fields'
    // swings, without taking it.
    void look(const uint8_t* rgb);
    // After look: the fields whose transition now, at the time given (as take will be given it),
    // would be one more than limit allows within the second, as rectangles; empty when the picture
    // keeps to it.
    struct Rect {
        int x, y, w, h;
    };
    std::vector<Rect> overLimit(int64_t microseconds, int limit = transitionLimit) const;
    // After look: whether anything changed since the last picture taken, and its pixels' luminance.
    bool changed() const { return !changedRows_.empty(); }
    const uint16_t* luminance() const { return light_.data(); }
    // The last picture taken (black before the first).
    const uint8_t* seen() const { return seen_.data(); }

    // Takes the looked-at picture as the one shown from the time given (microseconds, from any
    // start, never going back), and tells of the second ending there.
    struct Second {
        int transitions[2];  // the most of any field within the second, by kind (up to timesKept)
        double share;        // the largest share of a field that changed together in a transition now
    };
    Second take(int64_t microseconds);
    uint32_t refresh() const { return refresh_; }  // pictures taken

    // A field keeps this many of its latest transition times: more than a second can hold at
    // 70 pictures a second, each picture making one transition at most.
    static constexpr int timesKept = 72;
    // The pictures kept to compare a swing's end with its start: over a second at 70 a second; a
    // swing that started earlier is compared with the oldest.
    static constexpr int picturesKept = 128;
    static constexpr int block = 4;  // the area is counted in blocks of block x block pixels

private:
    struct Field {
        int16_t x = 0, y = 0;  // the top left, in pixels
        Swing mean[2];         // by kind: the field's measure, its pixels' mean
        // By kind: the pictures (counted as refresh_) at which low and high were last reached.
        uint32_t lowAt[2] = {0, 0}, highAt[2] = {0, 0};
        uint8_t first[2] = {0, 0};  // the oldest of the times kept
        uint8_t kept[2] = {0, 0};
    };
    // What the looked-at picture does to a field of a kind.
    struct Move {
        Swing mean;
        uint32_t lowAt, highAt;
        uint16_t value;  // the field's measure
        int8_t dir;   // its transition: +1, -1, or 0 for none
        float share;  // of the field that changed together, where it makes one
    };
    void measureBlocks();
    void sumValues(int kind);
    Move meanMove(size_t field, int kind) const;
    void checkAreas(int kind);
    int recent(size_t field, int kind, int64_t now) const;
    bool anyRecent(size_t field, int kind, int64_t now) const;
    void addTime(size_t field, int kind, int64_t now);
    Rect fieldRect(size_t field) const;
    const uint16_t* keptBlocks(uint32_t picture, int kind) const;

    int width_, height_;
    int fieldWidth_, fieldHeight_;
    int fieldsAcross_, fieldsDown_;
    int blocksAcross_, blocksDown_;
    std::vector<uint8_t> seen_;  // the last picture taken
    std::vector<uint16_t> light_, red_;  // the looked-at picture's measures
    std::vector<uint16_t> seenLight_, seenRed_;  // the last taken's
    std::vector<uint8_t> rowRed_, seenRowRed_;   // per row of them: any red measure
    std::vector<uint8_t> looked_;  // per row: light_ and red_ hold a looked-at picture's, not the last taken's
    std::vector<uint16_t> bandSums_;     // a band of block rows summed down
    std::vector<int> changedRows_;       // where the looked-at picture differs from the last taken
    const uint8_t* lookedPicture_ = nullptr;
    bool redShown_ = false, redBefore_ = false;  // any red measure in the looked-at picture, the last taken
    bool stepped_[2] = {false, false};  // by kind: the fields' measures may move with the looked-at picture
    std::vector<uint32_t> fieldValues_[2];  // by kind: sums of the measures from the top left
    std::vector<uint16_t> blocks_[2];       // by kind: the looked-at picture's block means
    // By kind: the block means of the last pictures taken, picturesKept of them, the picture
    // counted n at n % picturesKept.
    std::vector<uint16_t> keptBlocks_[2];
    std::vector<uint32_t> blockSums_;  // a table of sums of blocks that changed a swing's way
    uint64_t areaPart_;  // 2^32 over a field's area, rounded up: its mean by a multiply
    std::vector<Field> fields_;
    std::vector<Move> moves_[2];  // by kind and field, after look
    // By field and kind (2 * field + kind): the latest of its times, kept apart from the fields
    // so that the look at every field each picture reads little memory; none before the first.
    std::vector<int64_t> latest_;
    // By field and kind, timesKept each: its latest transition times, as microseconds modulo 2^32
    // (only differences within a second are read).
    std::vector<uint32_t> times_;
    uint32_t refresh_ = 0;
};

}  // namespace safety
