#include "driver/show.h"

#include <cstdio>

#include "data/archive.h"
#include "data/data_notes.h"
#include "display/display.h"
#include "driver/end_screen.h"
#include "common/escape.h"
#include "driver/loading.h"
#include "driver/scene_table.h"
#include "music/clock.h"
#include "music/soundkit.h"
#include "scenes/smoke.h"

namespace {
int sceneNumber = 0;
}

int runningScene() { return sceneNumber; }

int showMain(int argumentCount, const ShowSetup& setup)
{
    archiveInit();
    // Every file may also be loose on disk: a failure only gets a note.
    const int archive = archiveOpen(setup.archive.c_str());
    noteArchive(setup.archive, archive);
    musicSetup(argumentCount);
    setVideoMode(0x13);
    loadingScreenBegin();
    const SceneRun& first = sceneTable[static_cast<size_t>(setup.firstScene - 1)];
    musicStart(setup.song.c_str(), {first.entryPosition, first.entryRow});
    if (setup.firstScene > 1) {
        // What the scenes left out would have handed on: the reveal's length (a whole position
        // at the song's pace) and the song status the scene before last read.
        revealFrames = songPositionRefreshes();
        updateSongStatus();
    }
    loadingScreenEnd();
    drainKeys();
    sceneNumber = setup.firstScene - 1;
    for (auto scene = sceneTable.begin() + sceneNumber; scene != sceneTable.end(); ++scene) {
        if (escapeRequested)
            break;
        ++sceneNumber;
        scene->run();
    }
    sceneNumber = 0;
    setVideoMode(3);
    musicStop();
    archiveClose(archive);
    writeEndScreen(stdout, escapeRequested != 0);
    return std::fflush(stdout) == 0 ? 0 : 255;
}
