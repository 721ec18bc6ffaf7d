#include "contact_sheet.h"

#include <cctype>

#include "art/font.h"
#include "driver/scene_table.h"
#include "platform/colour.h"
#include "platform/png_writer.h"

namespace {

constexpr uint32_t refreshesPerSecond = 70;
constexpr uint8_t background[3] = {24, 24, 24};
constexpr uint8_t ink[3] = {230, 230, 230};

// "polarFire" as "POLAR FIRE".
std::string sceneWords(const char* name)
{
    std::string words;
    for (const char* c = name; *c; ++c) {
        if (std::isupper(static_cast<unsigned char>(*c)) && !words.empty())
            words += ' ';
        words += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    }
    return words;
}

}  // namespace

std::string ContactSheet::sceneName(int scene)
{
    if (scene >= 1 && scene <= static_cast<int>(sceneTable.size()))
        return sceneWords(sceneTable[scene - 1].name);
    return "LOADING";
}

std::string ContactSheet::label(uint32_t refresh, int scene)
{
    return "REFRESH " + std::to_string(refresh) + "  SCENE " + std::to_string(scene) + " " + sceneName(scene);
}

void ContactSheet::present(uint32_t refresh, int scene, const uint8_t* pixels, const uint8_t* palette)
{
    // The picture on screen at a second's refresh is the last one presented at or before it.
    while (pending_ && refresh > nextSecond_) {
        latest_.second = nextSecond_;
        cells_.push_back(latest_);
        nextSecond_ += refreshesPerSecond;
    }
    latest_.refresh = refresh;
    latest_.scene = scene;
    latest_.pixels.assign(pixels, pixels + 64000);
    latest_.palette.assign(palette, palette + 768);
    pending_ = true;
}

bool ContactSheet::write(const std::string& path)
{
    // A picture presented at its second's very refresh counts; one after the show's last
    // presentation would stand for a second the show never reached.
    if (pending_ && latest_.refresh == nextSecond_) {
        latest_.second = nextSecond_;
        cells_.push_back(latest_);
        nextSecond_ += refreshesPerSecond;
        pending_ = false;
    }
    if (cells_.empty())
        return false;
    const int rows = static_cast<int>((cells_.size() + columns - 1) / columns);
    const int width = gap + columns * cellWidth;
    const int height = gap + rows * cellHeight;
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = background[i % 3];
    auto put = [&](int x, int y, const uint8_t* colour) {
        uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        p[0] = colour[0];
        p[1] = colour[1];
        p[2] = colour[2];
    };
    for (size_t n = 0; n < cells_.size(); ++n) {
        const Cell& cell = cells_[n];
        const int left = gap + static_cast<int>(n % columns) * cellWidth;
        const int top = gap + static_cast<int>(n / columns) * cellHeight;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                const uint8_t* entry = &cell.palette[3 * cell.pixels[320 * y + x]];
                const uint8_t colour[3] = {platform::widen(entry[0]), platform::widen(entry[1]),
                                           platform::widen(entry[2])};
                put(left + x, top + y, colour);
            }
        art::forEachTextPixel(label(cell.refresh, cell.scene), left, top + 200 + 2, 1,
                              [&](int x, int y) { put(x, y, ink); });
    }
    return platform::writeRgbPng(path, width, height, rgb.data());
}
