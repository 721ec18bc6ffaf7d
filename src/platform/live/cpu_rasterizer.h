// Whether SDL's renderer would draw on the CPU, for the drivers that do not say so themselves.
#pragma once

#include <SDL.h>

namespace platform {

// The current OpenGL context's driver is one of Mesa's CPU rasterizers (or Windows' GDI one).
bool currentGlOnTheCpu();

// A Direct3D renderer's adapter draws on the CPU: windows/direct3d_probe.cpp; elsewhere
// (live/no_direct3d.cpp) there is no Direct3D.
bool direct3dOnTheCpu(SDL_Renderer* renderer);

}  // namespace platform
