#include "scenes/grid.h"

void gridPrepare() {}
void gridRun() {}
