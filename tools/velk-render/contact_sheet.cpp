/*
 * Gathers sampled pictures of a running show and draws them as a labelled grid into one PNG.
 * Pictures passed to present go to the sampler, and the callback set in the constructor stores
 * each one it hands back as a cell with RGB pixels. write finishes the sampler before it looks at
 * the cells, so it belongs after the last present. It then fills the sheet with the background and
 * draws every cell and its label over it.
 */
#include "contact_sheet.h"

#include <cctype>

#include "art/font.h"
#include "driver/scene_table.h"
#include "safety/colour.h"
#include "files/png_writer.h"

namespace {

constexpr uint32_t refreshesPerSecond = 70;
constexpr uint8_t background[3] = {24, 24, 24};
constexpr uint8_t ink[3] = {230, 230, 230};

// "polarFire" as "POLAR FIRE".
std::string sceneWords(const char* name)
{
    std::string words;
    for (const char* c = name; *c; ++c) {
        // A capital at the very start gets no space before it. Capitals in a row are split, so
        // "TV" would become "T V".
        if (std::isupper(static_cast<unsigned char>(*c)) && !words.empty())
            words += ' ';
        words += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    }
    return words;
}

}  // namespace

std::string ContactSheet::sceneName(int scene)
{
    // Scenes count from 1 and the table from 0, hence the minus one. Numbers outside the table at
    // either end also read as "LOADING".
    if (scene >= 1 && scene <= static_cast<int>(sceneTable.size()))
        return sceneWords(sceneTable[scene - 1].name);
    return "LOADING";
}

std::string ContactSheet::label(uint32_t refresh, int scene)
{
    return "REFRESH " + std::to_string(refresh) + "  SCENE " + std::to_string(scene) + " " + sceneName(scene);
}

// The callback fills cells_ through this. cells_ is declared before sampler_, so it is constructed
// first and destroyed last.
ContactSheet::ContactSheet()
    : sampler_(0, refreshesPerSecond, UINT32_MAX,
               [this](uint32_t second, const ScreenSampler::Picture& picture) {
                   cells_.push_back({picture, second});
                   std::vector<uint8_t>& rgb = cells_.back().rgb;
                   // An empty rgb means the picture has only palette indices. They are expanded
                   // here so that write can read three bytes per pixel from every cell.
                   if (rgb.empty()) {  // the palette's colours
                       rgb.resize(320 * 200 * 3);
                       safety::expandRgb(picture.pixels.data(), picture.palette.data(), 320 * 200, rgb.data());
                   }
               })
{
}

bool ContactSheet::write(const std::string& path)
{
    sampler_.finish();
    if (cells_.empty())
        return false;
    // Rounds up, so 11 cells take (11 + 9) / 10 = 2 rows. The sheet is then 4 + 10 * 324 = 3244
    // pixels wide and 4 + 2 * 215 = 434 high.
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
        // Cell 12 is in column 2 of row 1: left is 4 + 2 * 324 = 652 and top is 4 + 215 = 219. Its
        // label starts at y = 421, two pixels below the picture.
        const int left = gap + static_cast<int>(n % columns) * cellWidth;
        const int top = gap + static_cast<int>(n / columns) * cellHeight;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                put(left + x, top + y, &cell.rgb[3 * (320 * y + x)]);
            }
        art::forEachTextPixel(label(cell.refresh, cell.scene), left, top + 200 + 2, 1,
                              [&](int x, int y) { put(x, y, ink); });
    }
    return files::writeRgbPng(path, width, height, rgb.data());
}
