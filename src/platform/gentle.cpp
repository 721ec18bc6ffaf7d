#include "platform/gentle.h"

#include <cstring>

namespace platform {

GentleView::GentleView(int width, int height)
    : counter_(width, height), shown_(static_cast<size_t>(width) * height * 3),
      cover_(static_cast<size_t>(width + 1) * (height + 1))
{
}

// Halfway, then a quarter of the way, from what the pixel showed toward the new colour; or
// nothing, which never makes a transition.
void GentleView::ease(uint8_t* rgb, int pixel) const
{
    uint8_t* to = rgb + 3 * pixel;
    const uint8_t* from = shown_.data() + 3 * pixel;
    for (int part : {2, 1}) {
        uint8_t between[3];
        for (int k = 0; k < 3; ++k)
            between[k] = static_cast<uint8_t>((from[k] * (4 - part) + to[k] * part + 2) / 4);
        if (counter_.keepsStill(pixel, between)) {
            std::memcpy(to, between, 3);
            return;
        }
    }
    std::memcpy(to, from, 3);
}

bool GentleView::limit(uint8_t* rgb)
{
    bool changed = false;
    counter_.look(rgb);
    // Easing only takes transitions away; any field it tips over the limit in turn is eased in
    // the next round, until none is.
    for (std::vector<FlashCounter::Rect> over = counter_.overLimit(); !over.empty(); over = counter_.overLimit()) {
        // The fields' union: +1 and -1 at their corners, summed up from the top left.
        const int w = counter_.width();
        std::fill(cover_.begin(), cover_.end(), 0);
        for (const FlashCounter::Rect& r : over) {
            cover_[r.y * (w + 1) + r.x] += 1;
            cover_[r.y * (w + 1) + r.x + r.w] -= 1;
            cover_[(r.y + r.h) * (w + 1) + r.x] -= 1;
            cover_[(r.y + r.h) * (w + 1) + r.x + r.w] += 1;
        }
        for (int y = 0; y < counter_.height(); ++y)
            for (int x = 0; x < w; ++x) {
                int32_t& c = cover_[y * (w + 1) + x];
                c += (x > 0 ? cover_[y * (w + 1) + x - 1] : 0) + (y > 0 ? cover_[(y - 1) * (w + 1) + x] : 0) -
                     (x > 0 && y > 0 ? cover_[(y - 1) * (w + 1) + x - 1] : 0);
                if (c > 0 && counter_.moves(y * w + x))
                    ease(rgb, y * w + x);
            }
        changed = true;
        counter_.look(rgb);
    }
    counter_.take();
    std::memcpy(shown_.data(), rgb, shown_.size());
    return changed;
}

}  // namespace platform
