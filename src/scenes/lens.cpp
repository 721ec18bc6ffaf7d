#include "scenes/lens.h"

void lensPrepare() {}
void lensRun() {}
void lensRelease() {}
