// A contact sheet of the show: one PNG with the picture on screen at every whole second of show
// (refreshes 0, 70, 140, ...), ten to a row, each with its refresh and scene written beneath it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ContactSheet {
public:
    static constexpr int columns = 10;
    static constexpr int gap = 4;
    static constexpr int labelHeight = 11;
    static constexpr int cellWidth = 320 + gap;
    static constexpr int cellHeight = 200 + labelHeight + gap;

    // Every presented picture, in the order presented; scene as runningScene() gives it.
    void present(uint32_t refresh, int scene, const uint8_t* pixels, const uint8_t* palette);
    // Writes the sheet: false when the file cannot be written or no second was reached.
    bool write(const std::string& path);

    struct Cell {
        uint32_t second;   // the whole second of show the cell stands for
        uint32_t refresh;  // when its picture was presented (at or before the second's refresh)
        int scene;
        std::vector<uint8_t> pixels;
        std::vector<uint8_t> palette;
    };
    const std::vector<Cell>& cells() const { return cells_; }

    // "POLAR FIRE"; scene 0 is the loading screen: "LOADING".
    static std::string sceneName(int scene);
    // "REFRESH 5915  SCENE 6 TUNNEL"; scene 0 is the loading screen.
    static std::string label(uint32_t refresh, int scene);

private:
    std::vector<Cell> cells_;
    Cell latest_;
    bool pending_ = false;
    uint32_t nextSecond_ = 0;
};
