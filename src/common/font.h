// A 5x7 pixel font of our own: capitals (small letters are drawn as capitals), digits and a little
// punctuation.
#pragma once

#include <string_view>

namespace font {

constexpr int glyphWidth = 5;
constexpr int glyphHeight = 7;

// Whether pixel (column x, row y) of the character's glyph is set; unknown characters are blank.
bool glyphPixel(char c, int x, int y);
// Width of the text in pixels at the given scale, with one scaled column between characters.
int textWidth(std::string_view text, int scale = 1);
// Calls plot(x, y) for every set pixel of the text drawn with its top-left corner at (left, top),
// each font pixel a scale x scale block.
template <typename Plot>
void forEachTextPixel(std::string_view text, int left, int top, int scale, Plot plot)
{
    for (size_t i = 0; i < text.size(); ++i)
        for (int y = 0; y < glyphHeight * scale; ++y)
            for (int x = 0; x < glyphWidth * scale; ++x)
                if (glyphPixel(text[i], x / scale, y / scale))
                    plot(left + int(i) * (glyphWidth + 1) * scale + x, top + y);
}

}  // namespace font
