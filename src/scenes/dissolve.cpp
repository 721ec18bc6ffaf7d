#include "scenes/dissolve.h"

void dissolveRun() {}
