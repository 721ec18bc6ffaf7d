// Text shown in velk's own window where nobody may see a terminal: the photosensitivity warning
// before the show, the refresh warning while the show waits for a key. The show's pictures and
// frame lines never carry it; it is the window's, drawn in place of the picture.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

struct NoticePicture {
    uint8_t pixels[320 * 200];
    uint8_t palette[768];  // 6-bit components, as the show's
};

// The text on black in the 5x7 lettering, its lines broken at spaces to fit the picture's width
// (53 letters), grey as on the PC's text screen; titled: the first line in yellow. Lines beyond
// the picture's height are left out.
void drawNotice(const std::string& text, NoticePicture& picture, bool titled = false);

// The photosensitivity warning as the window shows it, with its keys: G to watch gently, Esc to
// end the show, any other key to watch; seconds: how long it stays up unanswered.
std::string photosensitivityNotice(int seconds);

}  // namespace platform
