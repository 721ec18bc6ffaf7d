// Placeholder, filled in by the scene's own change.
#pragma once

void ballsPrepare();
void ballsRun();
void ballsRelease();
