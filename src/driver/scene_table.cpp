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

const std::vector<SceneRun> sceneTable = {
    {"smoke", smokeRun},
    {"zoomWindow", zoomWindowRun},
    {"rings", ringsRun},
    {"lens", lensRun},
    {"polarFire", polarFireRun},
    {"tunnel", tunnelRun},
    {"balls", ballsRun},
    {"grid", gridRun},
    {"greets", greetsRun},
    {"anim3d", anim3dRun},
    {"dissolve", dissolveRun},
};

const std::vector<void (*)()> scenePreparations = {
    zoomWindowPrepare, ringsPrepare, lensPrepare,   polarFirePrepare, tunnelPrepare,
    ballsPrepare,      gridPrepare,  greetsPrepare, anim3dPrepare,
};

void (*const firstScenePreparation)() = smokePrepare;
