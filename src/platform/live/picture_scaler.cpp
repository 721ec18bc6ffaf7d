/*
 * Scales the picture on the CPU in two stages: resize() works out which picture columns and rows
 * each output pixel samples, and draw() then applies those maps to every picture until the size
 * changes. draw() walks the output rows, has line() enlarge the one or two picture lines a row
 * needs, and copies or blends them into the output. The two line buffers are shared between rows
 * but hold only one picture's lines, so draw() marks them empty when it starts.
 */
#include "platform/live/picture_scaler.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// Channel by channel, 8 bits each, weight of b out of 256.
uint32_t blend(uint32_t a, uint32_t b, uint32_t weight)
{
    // Two channels share one word, 16 bits apart. The weights add up to 256, so a channel's sum is
    // at most 255 * 256 = 65280 and cannot carry into its neighbour.
    const uint32_t keep = 256 - weight;
    const uint32_t redBlue = ((a & 0xFF00FFu) * keep + (b & 0xFF00FFu) * weight) >> 8 & 0xFF00FFu;
    // Alpha and green move down before the multiplication to have that room; their results then
    // already lie in the right bytes, so nothing is shifted back.
    const uint32_t alphaGreen = ((a >> 8 & 0xFF00FFu) * keep + (b >> 8 & 0xFF00FFu) * weight) & 0xFF00FF00u;
    return redBlue | alphaGreen;
}

// The same for whole lines, written byte by byte so that the compiler can vectorise it.
void blendLine(const uint32_t* a, const uint32_t* b, uint32_t weight, uint32_t* out, size_t width)
{
    const auto* first = reinterpret_cast<const uint8_t*>(a);
    const auto* second = reinterpret_cast<const uint8_t*>(b);
    auto* to = reinterpret_cast<uint8_t*>(out);
    const uint32_t keep = 256 - weight;
    for (size_t i = 0; i < 4 * width; ++i)
        to[i] = static_cast<uint8_t>((first[i] * keep + second[i] * weight) >> 8);
}

}  // namespace

PictureRect pictureRect(int outputWidth, int outputHeight)
{
    // 4:3, the shape of the monitor the 320x200 mode filled.
    int w = outputWidth;
    int h = outputWidth * 3 / 4;
    // Too tall means the height decides: 1920x1080 first gives h = 1440, so the picture becomes
    // 1440x1080 at x = 240.
    if (h > outputHeight) {
        h = outputHeight;
        w = outputHeight * 4 / 3;
    }
    return {(outputWidth - w) / 2, (outputHeight - h) / 2, w, h};
}

void PictureScaler::resize(int width, int height)
{
    if (width == this->width() && height == this->height())
        return;
    columns_.clear();
    blendedColumns_.clear();
    const std::vector<Tap> columns = taps(width, pictureWidth);
    for (int x = 0; x < width; ++x) {
        columns_.push_back(static_cast<uint16_t>(columns[x].first));
        // Most columns are plain copies; those with a weight are also listed apart, so that line()
        // does the costly blend just for them.
        if (columns[x].weight != 0)
            blendedColumns_.push_back({x, columns[x]});
    }
    rows_ = taps(height, pictureHeight);
    for (std::vector<uint32_t>& line : lines_)
        line.resize(static_cast<size_t>(width));
}

// Sampling the nearest-neighbour enlargement (size multiple * pictureSize) linearly at each
// output pixel's centre, in 1/256ths of an enlarged pixel.
std::vector<PictureScaler::Tap> PictureScaler::taps(int size, int pictureSize)
{
    const int64_t multiple = std::max(1, (size + pictureSize - 1) / pictureSize);
    const int64_t enlarged = multiple * pictureSize;
    std::vector<Tap> taps(static_cast<size_t>(size));
    for (int i = 0; i < size; ++i) {
        const int64_t centre = std::max<int64_t>(0, (2 * i + 1) * enlarged * 128 / size - 128);
        const int64_t left = std::min(centre >> 8, enlarged - 1);
        const int first = static_cast<int>(left / multiple);
        // At an exact multiple the last pixel's right neighbour would lie past the end; the limit
        // keeps second inside the picture.
        const int second = static_cast<int>(std::min(left + 1, enlarged - 1) / multiple);
        taps[i] = {first, second, first == second ? 0u : static_cast<uint32_t>(centre & 255)};
    }
    return taps;
}

const uint32_t* PictureScaler::line(int row, const uint8_t* pixels, const uint32_t* colours)
{
    // Neighbouring rows differ in their lowest bit, so fetching a tap's second line leaves the
    // first one's buffer intact.
    const int slot = row & 1;
    uint32_t* out = lines_[slot].data();
    if (lineRows_[slot] == row)
        return out;
    lineRows_[slot] = row;
    uint32_t lookedUp[pictureWidth];
    const uint32_t* rowColours = lookedUp;
    if (pixels) {
        const uint8_t* in = pixels + row * pictureWidth;
        for (int x = 0; x < pictureWidth; ++x)
            lookedUp[x] = colours[in[x]];
    } else {
        rowColours = colours + row * pictureWidth;
    }
    for (size_t x = 0; x < columns_.size(); ++x)
        out[x] = rowColours[columns_[x]];
    for (const auto& [x, tap] : blendedColumns_)
        out[x] = blend(rowColours[tap.first], rowColours[tap.second], tap.weight);
    return out;
}

PictureScaler::Lines PictureScaler::draw(const uint8_t* pixels, const uint32_t* colours, uint32_t* out, int pitch,
                                         const bool* changed)
{
    // The rows may be numbered as before, but their pixels or colours can differ from the last
    // call's.
    lineRows_[0] = lineRows_[1] = -1;
    const size_t width = columns_.size();
    // An empty span has top at height() and bottom at 0; this is what comes back when no line was
    // drawn.
    Lines drawn{height(), 0};
    for (int y = 0; y < height(); ++y, out += pitch) {
        const Tap& tap = rows_[y];
        // A skipped row is left as it is in out, so changed is only of use when out still holds
        // the previous picture. A blended row counts as changed if either of its lines did.
        if (changed && !changed[tap.first] && !(tap.weight != 0 && changed[tap.second]))
            continue;
        drawn = {std::min(drawn.top, y), y + 1};
        const uint32_t* first = line(tap.first, pixels, colours);
        if (tap.weight == 0)
            std::memcpy(out, first, width * sizeof *out);
        else
            blendLine(first, line(tap.second, pixels, colours), tap.weight, out, width);
    }
    return drawn;
}

}  // namespace platform
