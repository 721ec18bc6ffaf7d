#include "scenes/balls.h"

void ballsPrepare() {}
void ballsRun() {}
void ballsRelease() {}
