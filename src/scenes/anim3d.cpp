#include "scenes/anim3d.h"

void anim3dPrepare() {}
void anim3dRun() {}
void anim3dRelease() {}
