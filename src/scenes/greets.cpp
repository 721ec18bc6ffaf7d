#include "scenes/greets.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "common/escape.h"
#include "common/random.h"
#include "data/pcx.h"
#include "display/display.h"
#include "music/clock.h"

namespace {

constexpr double pi = 3.141592653589793;
constexpr int blobCount = 20;
// A greeting: 10 of the picture's rows, every 11th row apart; on the screen at rows 186..195,
// columns 227..304.
constexpr int greetHeight = 10;
constexpr int greetStride = 11 * greetsPictureWidth;
constexpr int greetTop = 186;
constexpr int greetLeft = 227;

int32_t greetsShiftTable[greetsShiftTableSize];
std::unique_ptr<uint8_t[]> greetsPicture;
std::unique_ptr<int32_t[]> greetsField;
std::unique_ptr<uint8_t[]> greetsFrame;

// Eight steps of out[m] = (others[m] + out[m - 1]) >> 2, with left as out[-1]; returns the last.
// A floor of a floor is one floor: the m-th value is (P_m + left) >> (2m + 2) with
// P_m = P_(m-1) + 4^m others[m], so only the last value waits for left (P_7 stays below 2^31 for
// sums of three field values, or of three bytes). Spelled out so that every shift is a constant.
template <typename Sum, typename Value, int... m>
Value chainBlock(const Sum* others, Value* out, Value left, std::integer_sequence<int, m...>)
{
    int32_t sum = 0;
    const int32_t p[] = {(sum += others[m] << (2 * m))...};
    ((out[m] = static_cast<Value>((p[m] + left) >> (2 * m + 2))), ...);
    return static_cast<Value>((p[sizeof...(m) - 1] + left) >> (2 * sizeof...(m)));
}

// out[x] = (others[x] + out[x - 1]) >> 2 for x = 0..count - 1, left as out[-1]; returns the last.
template <typename Sum, typename Value>
Value chainQuarters(const Sum* others, Value* out, int count, Value left)
{
    constexpr int block = 8;
    int x = 0;
    for (; x + block <= count; x += block)
        left = chainBlock(others + x, out + x, left, std::make_integer_sequence<int, block>());
    for (; x < count; ++x) {
        left = static_cast<Value>((others[x] + left) >> 2);  // never negative: the same as dropping the remainder
        out[x] = left;
    }
    return left;
}

// Whether values 0..count - 1 of row are all value; without an early exit the test vectorises.
template <int count, typename Value>
bool runIs(const Value* row, int value)
{
    Value differs = 0;
    for (int x = 0; x < count; ++x)
        differs |= static_cast<Value>(row[x] ^ value);
    return differs == 0;
}

// A first pixel that differs settles most rows without the whole test.
template <typename Value>
bool rowIs(const Value* row, int value)
{
    return row[0] == value && runIs<screenWidth>(row, value);
}

// The smoothed gradient: row y of the frame in y - 1 but for its last pixel in y, whose right
// neighbour is the first pixel of the row below. The run of 319 is tested as 304 and 15, so that
// the longer run vectorises without a remainder.
bool settledRow(const uint8_t* row, int y)
{
    constexpr int head = screenWidth - 16;
    return row[screenWidth - 1] == y && row[0] == y - 1 && runIs<head>(row, y - 1) && runIs<15>(row + head, y - 1);
}

}  // namespace

void greetsBuildShiftTable(int32_t* shiftTable)
{
    for (int i = 0; i < greetsShiftTableSize; ++i) {
        // Each product rounded in turn: near the cosine's zeros the sign of a tiny value decides.
        const double a = i * pi * 0.01;
        shiftTable[i] = static_cast<int32_t>(std::floor(std::cos(a) * 40.0 * i * 0.001));
    }
}

void greetsSetRamp()
{
    for (int i = 0; i <= 66; ++i) {
        const int a = 3 * i;
        const auto red = static_cast<uint8_t>(a / 4 + 13);
        const auto green = static_cast<uint8_t>(a / 5);
        const auto blue = static_cast<uint8_t>(a / 6);
        setPaletteEntry(static_cast<uint8_t>(i), red, green, blue);
        setPaletteEntry(static_cast<uint8_t>(133 - i), red, green, blue);
        setPaletteEntry(static_cast<uint8_t>(133 + i), red, green, blue);
    }
}

void greetsFillBackground(uint8_t* frame)
{
    for (int y = 0; y < screenHeight; ++y)
        std::fill_n(frame + y * screenWidth, screenWidth, static_cast<uint8_t>(y));
}

void greetsStamp(int32_t* field, int32_t t)
{
    for (int k = 0; k < blobCount; ++k) {
        const int32_t s = t + k;
        const int centreX = static_cast<int>(160.0 + (50 + 5 * k) * std::cos(s * pi / (10 + 9 * k)));
        const int centreY = static_cast<int>(100.0 + (5 + 2 * k) * std::sin(s * pi / (10 + 5 * k)));
        for (int y = centreY - 4; y <= centreY + 6; ++y)
            for (int x = centreX - 4; x <= centreX + 6; ++x)
                field[y * screenWidth + x] = 999 - randomNext() % 250;
    }
}

void greetsSmoothField(int32_t* field)
{
    // Much of the field stays zero above and below the ripples, and a row whose own, lower and
    // upper neighbours are all zero stays so. Rows are smoothed from the one above the first
    // nonzero row; past the last nonzero row they stop once one comes out all zero.
    int first = 0;
    while (first < screenHeight && rowIs(field + first * screenWidth, 0))
        ++first;
    int last = screenHeight - 1;
    while (last > first && rowIs(field + last * screenWidth, 0))
        --last;
    for (int y = std::max(1, first - 1); y < screenHeight - 1; ++y) {
        int32_t* row = field + y * screenWidth;
        // The right and lower neighbours are old and the upper one final before the row starts,
        // so only the left neighbour chains one value to the next. Whole rows vectorise best;
        // the sums at columns 0 and 319 are not used.
        int32_t others[screenWidth];
        for (int x = 0; x < screenWidth; ++x)
            others[x] = row[x + 1] + row[x + screenWidth] + row[x - screenWidth];
        chainQuarters(others + 1, row + 1, screenWidth - 2, row[0]);
        if (y > last && rowIs(row, 0))
            break;
    }
}

void greetsRender(uint8_t* frame, const int32_t* field, const int32_t* shiftTable)
{
    // A pixel of offset d < 0 covers the -d rows above its own, of offset 0 its own row, of d > 0
    // the d rows below. Taken 16 columns of a row at a time, the runs lie within the block's
    // lowest and highest offset, and each row of that span takes the row colour where covered.
    constexpr int lanes = 16;
    // The table starts with a run of zero offsets (the field values 0..50 of the show's table): a
    // block whose values all lie in it only paints its own row, and need not look them up.
    int32_t quietTop = -1;
    while (quietTop + 1 < greetsShiftTableSize && shiftTable[quietTop + 1] == 0)
        ++quietTop;
    for (int i = 1; i < screenHeight - 1; ++i) {
        const auto colour = static_cast<uint8_t>(i);
        for (int column = 0; column < screenWidth; column += lanes) {
            const int32_t* values = field + i * screenWidth + column;
            int loud = 0;
            for (int n = 0; n < lanes; ++n)
                loud += values[n] > quietTop;
            if (loud == 0) {
                std::fill_n(frame + i * screenWidth + column, lanes, colour);
                continue;
            }
            int8_t offset[lanes];
            int low = 0;
            int high = 0;
            for (int n = 0; n < lanes; ++n) {
                const int32_t d = shiftTable[values[n]];
                offset[n] = static_cast<int8_t>(d);
                low = std::min(low, d);
                high = std::max(high, d);
            }
            uint8_t* block = frame + i * screenWidth + column;
            // Rows from..to of a block's runs; rest is d - o for the row o being painted, so a step
            // down takes 1 from every lane instead of comparing with a new row number.
            auto paintRows = [&](int from, int to, auto covered) {
                int8_t rest[lanes];
                for (int n = 0; n < lanes; ++n)
                    rest[n] = static_cast<int8_t>(offset[n] - from);
                for (int o = from; o <= to; ++o) {
                    uint8_t* out = block + o * screenWidth;
                    for (int n = 0; n < lanes; ++n) {
                        out[n] = covered(rest[n]) ? colour : out[n];
                        rest[n] = static_cast<int8_t>(rest[n] - 1);
                    }
                }
            };
            // Byte-wide comparisons keep the loops at 16 columns a step; runs are clipped at the
            // frame's top and bottom rows.
            paintRows(std::max(low, -i), -1, [](int8_t rest) { return rest <= 0; });
            paintRows(0, 0, [](int8_t rest) { return rest == 0; });
            paintRows(1, std::min(high, screenHeight - 1 - i), [](int8_t rest) { return rest >= 0; });
        }
    }
}

void greetsDraw(uint8_t* frame, int32_t* field, const int32_t* shiftTable, int32_t t)
{
    greetsStamp(field, t);
    greetsSmoothField(field);
    greetsRender(frame, field, shiftTable);
}

void greetsSmoothFrame(uint8_t* frame)
{
    // As with the field, but one line of bytes: the left neighbour chains across row ends too.
    // Where the gradient is untouched, row y in y between y + 1 below and the settled row above
    // (the left value is its last pixel, y - 1) smooths to the settled row y again: such rows are
    // filled.
    uint8_t left = frame[screenWidth - 1];
    bool aboveSettled = false;
    bool gradientHere = rowIs(frame + screenWidth, 1);
    for (int y = 1; y < screenHeight - 1; ++y) {
        uint8_t* row = frame + y * screenWidth;
        const bool gradientBelow = rowIs(row + screenWidth, y + 1);
        if (aboveSettled && gradientHere && gradientBelow) {
            std::fill_n(row, screenWidth - 1, static_cast<uint8_t>(y - 1));
            left = static_cast<uint8_t>(y);
            row[screenWidth - 1] = left;
        } else {
            uint16_t others[screenWidth];
            for (int x = 0; x < screenWidth; ++x)
                others[x] = static_cast<uint16_t>(row[x + 1] + row[x + screenWidth] + row[x - screenWidth]);
            left = chainQuarters(others, row, screenWidth, left);
            aboveSettled = settledRow(row, y);
        }
        gradientHere = gradientBelow;
    }
}

void greetsOverlay(uint8_t* frame, const uint8_t* picture, int32_t greetIndex, uint32_t row)
{
    if (greetIndex < 0 || greetIndex >= greetCount || row % 4 == 3)
        return;
    const uint8_t* text = picture + greetStride * greetIndex;
    for (int l = 0; l < greetHeight; ++l)
        for (int n = 0; n < greetsPictureWidth; ++n)
            if (text[l * greetsPictureWidth + n] != 0)
                frame[(greetTop + l) * screenWidth + greetLeft + n] = static_cast<uint8_t>(l);
}

void greetsUpdate(int32_t& greetsTime, int32_t& nextBeatRow, int32_t& greetIndex, uint32_t row)
{
    ++greetsTime;
    if (takeBeat(nextBeatRow, row))
        ++greetIndex;
}

void greetsPrepare()
{
    greetsBuildShiftTable(greetsShiftTable);
    greetsPicture = std::make_unique<uint8_t[]>(greetsPictureBytes);
    pcxLoadPixels(greetsPicture.get(), "greets.pcx", greetsPictureBytes);
}

void greetsRun()
{
    int32_t nextBeatRow = 16;
    greetsField = std::make_unique<int32_t[]>(screenSize);
    greetsFrame = std::make_unique<uint8_t[]>(screenSize);
    std::fill_n(screen, screenSize, 0);
    int32_t greetIndex = -1;
    greetsSetRamp();
    greetsFillBackground(greetsFrame.get());
    int32_t greetsTime = 200;
    lastFrame = frameCount;
    // The first test sees the song status the previous scene read last.
    while (songPosition < 19 && !escapeRequested) {
        updateSongStatus();
        catchUp([&] { greetsUpdate(greetsTime, nextBeatRow, greetIndex, songRow); });
        greetsDraw(greetsFrame.get(), greetsField.get(), greetsShiftTable, greetsTime);
        greetsSmoothFrame(greetsFrame.get());
        greetsOverlay(greetsFrame.get(), greetsPicture.get(), greetIndex, songRow);
        waitFrame();
        std::copy_n(greetsFrame.get(), screenSize, screen);
        pollEscape();
    }
    greetsField.reset();
    greetsPicture.reset();
    greetsFrame.reset();
}

bool greetsHoldsBuffers() { return greetsPicture || greetsField || greetsFrame; }
