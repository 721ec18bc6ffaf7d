#include "driver/scene_table.h"

#include "scenes/rings.h"
#include "scenes/smoke.h"
#include "scenes/zoom_window.h"

const std::vector<SceneRun> sceneTable = {
    {"smoke", smokeRun},
    {"zoomWindow", zoomWindowRun},
    {"rings", ringsRun},
};

const std::vector<void (*)()> scenePreparations = {
    zoomWindowPrepare,
    ringsPrepare,
};

void (*const firstScenePreparation)() = smokePrepare;
