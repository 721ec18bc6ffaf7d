/*
 * Lays text out as a 320x200 picture of palette indices with a palette of its own. Each source
 * line is wrapped to the picture's width and its pieces are drawn downwards until the next would
 * not fit. The warning's text is built separately, with line breaks that suit this layout.
 */
#include "platform/live/window_notice.h"

#include <cstring>
#include <sstream>
#include <vector>

#include "common/font.h"

namespace platform {

namespace {

constexpr int width = 320;
constexpr int height = 200;
constexpr int margin = 2;
constexpr int linePitch = font::glyphHeight + 2;
// The gap after a line's last letter may fall outside the width, hence the + 1.
constexpr int columns = (width - 2 * margin + 1) / (font::glyphWidth + 1);
constexpr uint8_t grey = 7;
constexpr uint8_t yellow = 14;

// A line of text broken at spaces into lines of at most columns letters (a longer word is cut).
std::vector<std::string> wrap(const std::string& line)
{
    // Starting with one empty line lets a blank source line come back as one blank line, which
    // keeps paragraphs apart.
    std::vector<std::string> lines(1);
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
        // Stops with 1 to columns letters left, so the rest is never empty; the piece before it is
        // full, so the test below puts the rest on a new line.
        while (word.size() > static_cast<size_t>(columns)) {
            lines.push_back(word.substr(0, columns));
            word.erase(0, columns);
        }
        std::string& last = lines.back();
        if (!last.empty() && last.size() + 1 + word.size() > static_cast<size_t>(columns))
            lines.push_back(word);
        else
            last += (last.empty() ? "" : " ") + word;
    }
    return lines;
}

}  // namespace

void drawNotice(const std::string& text, NoticePicture& picture, bool titled)
{
    // Index 0 in a zeroed palette is the black background; only the two text colours need entries.
    std::memset(picture.pixels, 0, sizeof picture.pixels);
    std::memset(picture.palette, 0, sizeof picture.palette);
    const uint8_t greyRgb[3] = {42, 42, 42};
    const uint8_t yellowRgb[3] = {63, 63, 21};
    std::memcpy(picture.palette + 3 * grey, greyRgb, 3);
    std::memcpy(picture.palette + 3 * yellow, yellowRgb, 3);
    std::istringstream source(text);
    std::string line;
    int top = margin;
    // first changes per source line, not per wrapped piece, so a title that wraps stays yellow
    // throughout.
    for (bool first = titled; std::getline(source, line); first = false) {
        for (const std::string& part : wrap(line)) {
            // With 7-pixel letters top runs 2, 11, 20 up to 191, which makes 22 lines; a 23rd
            // would end at 207, below the picture.
            if (top + font::glyphHeight > height)
                return;
            font::forEachTextPixel(part, margin, top, 1, [&](int x, int y) {
                // An x past the right edge would otherwise land at the start of the next row.
                if (x < width)
                    picture.pixels[y * width + x] = first ? yellow : grey;
            });
            top += linePitch;
        }
    }
}

std::string photosensitivityNotice(int seconds)
{
    // Only the countdown is filled in; the times and rates are fixed text and must be kept in step
    // with the show by hand. If the text outgrows the picture, drawNotice drops its end first.
    return "Photosensitivity warning\n"
           "\n"
           "The show flashes brightly over large parts of the picture, up to 8 times a second, red too, "
           "from about 77 to 97 s into the show (the polar fire's end, the tunnel) and up to 10 times a "
           "second from about 117 to 132 s (the grid). From 31 to 38 s the rings fill the screen with "
           "high-contrast stripes, a pattern that can trigger seizures too.\n"
           "\n"
           "Press G to watch it gently: the flashes are eased and the stripes softened, the song and the "
           "scenes stay as they are.\n"
           "\n"
           "Press any other key to watch it as it is, or Esc to end it.\n"
           "\n"
           "Unanswered, the show starts as it is in " + std::to_string(seconds) +
           " seconds. velk --gentle always starts gently.\n";
}

}  // namespace platform
