// The main routine: start-up, the scene sequence, shut-down and the end screen.
#pragma once

// Runs the whole show on the machine in use; the result is the process exit status.
int showMain(int argumentCount);

// The number of the scene running now, from 1 in show order; 0 before and after the scenes.
int runningScene();
