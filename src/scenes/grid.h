// Placeholder, filled in by the scene's own change.
#pragma once

void gridPrepare();
void gridRun();
