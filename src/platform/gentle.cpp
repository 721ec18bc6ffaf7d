#include "platform/gentle.h"

#include <cstring>

namespace platform {

GentleView::GentleView(int width, int height)
    : counter_(width, height), shown_(static_cast<size_t>(width) * height * 3), held_(static_cast<size_t>(width) * height)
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
        std::fill(held_.begin(), held_.end(), 0);
        for (const FlashCounter::Rect& r : over)
            for (int y = r.y; y < r.y + r.h; ++y)
                for (int x = r.x; x < r.x + r.w; ++x)
                    held_[y * counter_.width() + x] = counter_.moves(y * counter_.width() + x);
        for (size_t p = 0; p < held_.size(); ++p)
            if (held_[p])
                ease(rgb, static_cast<int>(p));
        changed = true;
        counter_.look(rgb);
    }
    counter_.take();
    std::memcpy(shown_.data(), rgb, shown_.size());
    return changed;
}

}  // namespace platform
