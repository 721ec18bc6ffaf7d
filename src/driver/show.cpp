#include "driver/show.h"

#include <cstdio>

#include "data/archive.h"
#include "display/display.h"
#include "driver/end_screen.h"
#include "common/escape.h"
#include "driver/loading.h"
#include "driver/scene_table.h"
#include "music/soundkit.h"

namespace {
int sceneNumber = 0;
}

int runningScene() { return sceneNumber; }

int showMain(int argumentCount)
{
    archiveInit();
    const int archive = archiveOpen("velk.dat");  // not tested: every file may also be loose on disk
    musicSetup(argumentCount);
    setVideoMode(0x13);
    loadingScreenBegin();
    musicStart();
    loadingScreenEnd();
    drainKeys();
    for (const SceneRun& scene : sceneTable) {
        if (escapeRequested)
            break;
        ++sceneNumber;
        scene.run();
    }
    sceneNumber = 0;
    setVideoMode(3);
    musicStop();
    archiveClose(archive);
    writeEndScreen(stdout, escapeRequested != 0);
    return std::fflush(stdout) == 0 ? 0 : 255;
}
