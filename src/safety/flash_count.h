// The flash rule's counting, shared by the gentle view (safety/gentle.h), which keeps what it
// shows inside the rule, and the flash analysis (tools/flash), which judges any picture by it.
//
// Each pixel's relative luminance (sRGB to linear, 0.2126/0.7152/0.0722) and red measure
// (max(0, R - G - B) * 320 on linear components, saturated where R/(R+G+B) >= 0.8) swing between
// turning points; a move of 0.1 in luminance (the darker end below 0.8) or of more than 20 in red
// (either end saturated) away from the last extreme is a transition, a flash two opposing ones.
// A 10° field of view is a third of the picture each way (341x256 of a 1024x768 screen at 4:3).
// A field swings with its pixels: it makes a transition where, since its last one, the pixels
// whose own transitions went one way outnumber those that went the other by more than a quarter of
// the field, however many pictures that took (opposing changes side by side, a shifting fine
// pattern, cancel as the eye averages them). More than six transitions of one field within a
// second of time, over three flashes, fail.
#pragma once

#include <array>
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
constexpr int luminanceStep = 6554;  // 0.1 on that scale
constexpr int luminanceDark = 52428;  // 0.8: the darker end of a transition stays below

// One kind of flash: general (luminance) or red.
enum FlashKind { generalFlash = 0, redFlash = 1 };

// A value swinging between turning points: dir > 0 rising (high the peak since the last turn),
// dir < 0 falling (low the trough), 0 before the first transition (low and high the range so far).
struct Swing {
    uint16_t low = 0;
    uint16_t high = 0;
    int8_t dir = 0;
};

// A step of a luminance swing to v (on the scale above): +1 or -1 for a transition that way, else 0.
int luminanceSwing(Swing& s, int v);

class FlashCounter {
public:
    FlashCounter(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    int fieldWidth() const { return fieldWidth_; }
    int fieldHeight() const { return fieldHeight_; }

    // Looks at the next refresh's picture (8-bit RGB triples, rows top to bottom) against the
    // pixels' swings, without taking it: the pixels' transitions and each field's.
    void look(const uint8_t* rgb);
    // After look: the fields whose transition now, at the time given (as take will be given it),
    // would be one more than limit allows within the second, as rectangles from the top down;
    // empty when the picture keeps to it.
    struct Rect {
        int x, y, w, h;
    };
    std::vector<Rect> overLimit(int64_t microseconds, int limit = transitionLimit) const;
    // After look: whether anything changed since the last picture taken, and a pixel's luminance.
    bool changed() const { return !changedRows_.empty(); }
    uint16_t luminance(int pixel) const { return light_[pixel]; }
    // After look: whether the pixel made a transition of either kind.
    bool moves(int pixel) const { return (net_[generalFlash][pixel] | net_[redFlash][pixel]) != 0; }
    // Whether the count pixels from that one would make no transition of either kind showing rgb
    // (their colours, 8-bit triples): 1 in still where none, else 0.
    void keepsStill(int pixel, int count, const uint8_t* rgb, uint8_t* still) const;
    // The last picture taken (black before the first).
    const uint8_t* seen() const { return seen_.data(); }

    // Takes the looked-at picture as the one shown from the time given (microseconds, from any
    // start, never going back), and tells of the second ending there.
    struct Second {
        int transitions[2];  // the most of any field, by kind, counted in full (up to timesKept)
        double share;        // the largest net share of a field swinging together since its last turn
    };
    Second take(int64_t microseconds);
    uint32_t refresh() const { return refresh_; }  // pictures taken
    // A field keeps this many of its latest transition times: more than a second can hold at
    // 70 pictures a second, each picture making one transition at most.
    static constexpr int timesKept = 72;

private:
    // The pixels' swings of one kind as planes, which the loop over a row steps many at a time.
    struct Swings {
        explicit Swings(size_t count) : low(count), high(count), dir(count) {}
        std::vector<uint16_t> low, high;
        std::vector<int8_t> dir;
    };

    struct Field {
        int16_t x = 0, y = 0;  // the top left
        int8_t dir[2] = {0, 0};
        // By kind: the pixels' transitions since the field's last (up +1, down -1), in the way
        // of its next one: those that go on the way it last went are not banked.
        int32_t swing[2] = {0, 0};
        uint8_t first[2] = {0, 0};  // the oldest of the times kept
        uint8_t kept[2] = {0, 0};
    };
    int recent(size_t field, int kind, int64_t now) const;
    bool anyRecent(size_t field, int kind, int64_t now) const;
    void sumFields(int kind);
    void copyRow(const Swings (&from)[2], Swings (&to)[2], int y) const;
    Rect fieldRect(size_t field) const;
    int64_t fieldNet(size_t field, int kind) const;
    int32_t swingOf(int64_t net, const Field& field, int kind) const;
    int moveOf(int32_t swing) const;
    void addTime(size_t field, int kind, int64_t now);

    int width_, height_;
    int fieldWidth_, fieldHeight_;
    int fieldsAcross_, fieldsDown_;
    std::vector<uint8_t> seen_;  // the last picture taken
    // The looked-at picture's luminance and red measure (its lowest bit set where saturated).
    std::vector<uint16_t> light_, red_;
    Swings swings_[2], nextSwings_[2];  // by kind
    // Per pixel of the looked-at picture, by kind: +1 a transition up, -1 down, else 0.
    std::vector<int8_t> net_[2];
    bool moved_[2] = {false, false};  // any pixel made a transition of the kind
    std::vector<int> changedRows_;    // where the looked-at picture differs from the last taken
    std::vector<uint8_t> rowMoves_;   // per row: a general transition 1, a red one 2
    const uint8_t* looked_ = nullptr;
    std::vector<int32_t> fieldSums_[2];
    std::vector<Field> fields_;
    // By field and kind (2 * field + kind): the latest of its times, kept apart from the fields
    // so that the look at every field each refresh reads little memory; none before the first.
    std::vector<int64_t> latest_;
    // By field and kind, timesKept each: its latest transition times, as microseconds modulo 2^32
    // (only differences within a second are read).
    std::vector<uint32_t> times_;
    uint32_t refresh_ = 0;
};

}  // namespace safety
