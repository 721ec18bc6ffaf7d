/*
 * Searches the current OpenGL context's renderer string for the names of known software
 * rasterizers.
 */
#include "platform/live/cpu_rasterizer.h"

#include <cstring>

namespace platform {

bool currentGlOnTheCpu()
{
    constexpr unsigned glRenderer = 0x1F01;
    using GetString = const unsigned char* (*)(unsigned);
    // Looked up at run time; without the function or a string the answer is false.
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const auto* name = getString ? reinterpret_cast<const char*>(getString(glRenderer)) : nullptr;
    return name && (std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") || std::strstr(name, "swrast") ||
                    std::strstr(name, "GDI Generic"));
}

}  // namespace platform
