// Placeholder, filled in by the scene's own change.
#pragma once

void tunnelPrepare();
void tunnelRun();
void tunnelRelease();
