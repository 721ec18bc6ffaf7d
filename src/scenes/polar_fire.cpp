#include "scenes/polar_fire.h"

void polarFirePrepare() {}
void polarFireRun() {}
