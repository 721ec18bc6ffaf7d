#include "scenes/greets.h"

void greetsPrepare() {}
void greetsRun() {}
