// The scenes in the order the show runs them, and the order their preparations run in while loading.
#pragma once

#include <vector>

struct SceneRun {
    const char* name;
    void (*run)();
};

// The run steps, in show order.
extern const std::vector<SceneRun> sceneTable;
// The preparations, in loading order; each but the last lights a progress dot.
extern const std::vector<void (*)()> scenePreparations;
