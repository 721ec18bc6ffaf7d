// Placeholder, filled in by the scene's own change.
#pragma once

void lensPrepare();
void lensRun();
void lensRelease();
