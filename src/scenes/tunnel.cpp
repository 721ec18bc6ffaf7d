#include "scenes/tunnel.h"

void tunnelPrepare() {}
void tunnelRun() {}
void tunnelRelease() {}
