#include "driver/scene_table.h"

#include "scenes/rings.h"
#include "scenes/smoke.h"
#include "scenes/zoom_window.h"

const std::vector<SceneRun> sceneTable = {
    {"smoke", smokeRun},
    {"zoomWindow", zoomWindowRun},
    {"rings", ringsRun},
};

// The scenes still to come take their places after rings, in this order: lens, polar fire, tunnel,
// balls, grid, greetings, 3D animation; nine in all, one dot each.
const std::vector<void (*)()> scenePreparations = {
    zoomWindowPrepare,
    ringsPrepare,
};

void (*const firstScenePreparation)() = smokePrepare;
