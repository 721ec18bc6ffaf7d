#include "platform/live/cpu_rasterizer.h"

namespace platform {

// Direct3D does not tell: Wine's, drawing through Mesa's llvmpipe where there is no GPU,
// reports some vendor's GPU. The system's OpenGL, behind the same drivers, does: a hidden
// window with a context of its own asks it.
bool direct3dOnTheCpu(SDL_Renderer*)
{
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!probe)
        return false;
    bool onTheCpu = false;
    if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
        onTheCpu = currentGlOnTheCpu();
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(probe);
    return onTheCpu;
}

}  // namespace platform
