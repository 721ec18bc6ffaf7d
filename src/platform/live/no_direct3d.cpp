/*
 * A direct3dOnTheCpu that answers false whatever renderer it is given.
 */
#include "platform/live/cpu_rasterizer.h"

namespace platform {

bool direct3dOnTheCpu(SDL_Renderer*) { return false; }

}  // namespace platform
