// The 320x200 picture as a window shows it: at 4:3, enlarged by nearest neighbour to the next
// whole multiple of 320x200 and then linearly down to its place, so pixels stay sharp and even;
// colours blend only on the lines where two picture pixels meet.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

constexpr int pictureWidth = 320;
constexpr int pictureHeight = 200;

// Where the 4:3 picture lies in an output of the given size: centred, as large as fits.
struct PictureRect {
    int x, y, w, h;
};
PictureRect pictureRect(int outputWidth, int outputHeight);

class PictureScaler {
public:
    // The size the picture is drawn at; the maps are built once per size.
    void resize(int width, int height);
    int width() const { return static_cast<int>(columns_.size()); }
    int height() const { return static_cast<int>(rows_.size()); }
    // Output lines top (inclusive) to bottom (exclusive).
    struct Lines {
        int top, bottom;
    };
    // Draws 320x200 palette indices through colours (one 32-bit pixel of 8-bit channels per
    // index) into out, rows pitch pixels apart; without pixels, colours holds the picture's own
    // 320x200 pixels. With changed (a flag per picture line), only the
    // output lines that show a changed picture line are drawn; returns the span drawn.
    Lines draw(const uint8_t* pixels, const uint32_t* colours, uint32_t* out, int pitch,
               const bool* changed = nullptr);

private:
    // One output line or column: picture line first, blended with second by weight/256.
    struct Tap {
        int first;
        int second;
        uint32_t weight;
    };
    struct BlendedColumn {
        int x;
        Tap tap;
    };
    static std::vector<Tap> taps(int size, int pictureSize);
    const uint32_t* line(int row, const uint8_t* pixels, const uint32_t* colours);

    std::vector<uint16_t> columns_;               // each output column's picture column
    std::vector<BlendedColumn> blendedColumns_;   // the few where two picture columns meet
    std::vector<Tap> rows_;
    // Picture lines enlarged to the output width: row r in slot r % 2, so that the two lines an
    // output line blends are at hand together and each is enlarged once per picture.
    std::vector<uint32_t> lines_[2];
    int lineRows_[2] = {-1, -1};
};

}  // namespace platform
