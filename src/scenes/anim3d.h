// Placeholder, filled in by the scene's own change.
#pragma once

void anim3dPrepare();
void anim3dRun();
void anim3dRelease();
