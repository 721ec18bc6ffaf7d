// The picture velk-render's outputs show: the presented frame as 8-bit RGB, through the gentle
// view with --gentle, and its flash analysis, one picture per refresh, with --flash-report or
// --flash-plot.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "analysis.h"
#include "safety/gentle.h"

class ScreenPicture {
public:
    ScreenPicture(bool gentle, bool analyse);

    // Every presented frame, where its colours are wanted (the gentle view, the analysis, video),
    // with the refresh it is presented at.
    void present(uint32_t refresh, const uint8_t* pixels, const uint8_t* palette);
    // The latest presented frame as shown: 320x200 RGB triples.
    const uint8_t* rgb() const { return rgb_; }
    // The same where a gentle view stands between palette and screen, else null: the palette
    // says what is shown.
    const uint8_t* gentleRgb() const { return gentle_ ? rgb_ : nullptr; }
    // At the end of every refresh, with the scene then running.
    void refreshEnded(int scene);
    const flash::Analysis* analysis() const { return analysis_.get(); }

private:
    std::unique_ptr<safety::GentleView> gentle_;
    std::unique_ptr<flash::Analysis> analysis_;
    uint8_t rgb_[320 * 200 * 3] = {};
};
