#include "driver/scene_table.h"

const std::vector<SceneRun> sceneTable = {};

const std::vector<void (*)()> scenePreparations = {};
