// Placeholder, filled in by the scene's own change.
#pragma once

void polarFirePrepare();
void polarFireRun();
