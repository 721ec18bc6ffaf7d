// A contact sheet of the show: one PNG with the picture on screen at every whole second of show
// (refreshes 0, 70, 140, ...), ten to a row, each with its refresh and scene written beneath it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "screen_sampler.h"

class ContactSheet {
public:
    static constexpr int columns = 10;
    static constexpr int gap = 4;
    static constexpr int labelHeight = 11;
    static constexpr int cellWidth = 320 + gap;
    static constexpr int cellHeight = 200 + labelHeight + gap;

    ContactSheet();
    // Every presented picture, in the order presented; scene as runningScene() gives it; shown as
    // ScreenSampler takes it.
    void present(uint32_t refresh, int scene, const uint8_t* pixels, const uint8_t* palette,
                 const uint8_t* shown = nullptr)
    {
        sampler_.present(refresh, scene, pixels, palette, shown);
    }
    // Writes the sheet: false when the file cannot be written or no second was reached.
    bool write(const std::string& path);

    struct Cell : ScreenSampler::Picture {
        uint32_t second;  // the whole second of show the cell stands for (its refresh)
    };
    const std::vector<Cell>& cells() const { return cells_; }

    // "POLAR FIRE"; scene 0 is the loading screen: "LOADING".
    static std::string sceneName(int scene);
    // "REFRESH 5915  SCENE 6 TUNNEL"; scene 0 is the loading screen.
    static std::string label(uint32_t refresh, int scene);

private:
    std::vector<Cell> cells_;
    ScreenSampler sampler_;
};
