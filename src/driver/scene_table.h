// The scenes in the order the show runs them, and the order their preparations run in while loading.
#pragma once

#include <cstdint>
#include <vector>

struct SceneRun {
    const char* name;
    void (*run)();
    // Where the song stands when the scene comes in: where the scene before it ends.
    uint32_t entryPosition;
    uint32_t entryRow;
};

// The run steps, in show order.
extern const std::vector<SceneRun> sceneTable;
// The preparations in loading order; each lights the next progress dot when it is done.
extern const std::vector<void (*)()> scenePreparations;
// The first scene's preparation: runs after all the others, lights no dot, and loads the palette
// the show opens with.
extern void (*const firstScenePreparation)();
