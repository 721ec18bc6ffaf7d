// The main routine: start-up, the scene sequence, shut-down and the end screen.
#pragma once

#include <string>

struct ShowSetup {
    std::string archive = "velk.dat";
    std::string song = "velk.s3m";
    // The scene, from 1 in show order, that the show starts with (its callers keep it within the
    // scene table); the song starts where it comes in.
    int firstScene = 1;
};

// Runs the whole show on the machine in use; the result is the process exit status.
int showMain(int argumentCount, const ShowSetup& setup = {});

// The number of the scene running now, from 1 in show order; 0 before and after the scenes.
int runningScene();
