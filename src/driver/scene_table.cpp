/*
 * Fixes the show's order: showMain runs sceneTable from the chosen scene to the end and starts the
 * song at that scene's entry.
 */
#include "driver/scene_table.h"

#include "scenes/anim3d.h"
#include "scenes/balls.h"
#include "scenes/dissolve.h"
#include "scenes/greets.h"
#include "scenes/grid.h"
#include "scenes/lens.h"
#include "scenes/polar_fire.h"
#include "scenes/rings.h"
#include "scenes/smoke.h"
#include "scenes/tunnel.h"
#include "scenes/zoom_window.h"

// The index is the scene number minus one: scene 8 is sceneTable[7], grid, entered at position 15,
// row 0.
const std::vector<SceneRun> sceneTable = {
    {"smoke", smokeRun, 0, 0},
    {"zoomWindow", zoomWindowRun, 2, 0},
    {"rings", ringsRun, 4, 0},
    {"lens", lensRun, 7, 0},
    {"polarFire", polarFireRun, 9, 0},
    {"tunnel", tunnelRun, 11, 0},
    {"balls", ballsRun, 13, 0},
    {"grid", gridRun, 15, 0},
    {"greets", greetsRun, 17, 0},
    {"anim3d", anim3dRun, 19, 0},
    {"dissolve", dissolveRun, 22, 31},
};

// Nine entries for eleven scenes: smoke's preparation is kept apart below, and dissolve has none
// here.
const std::vector<void (*)()> scenePreparations = {
    zoomWindowPrepare, ringsPrepare, lensPrepare,   polarFirePrepare, tunnelPrepare,
    ballsPrepare,      gridPrepare,  greetsPrepare, anim3dPrepare,
};

void (*const firstScenePreparation)() = smokePrepare;
