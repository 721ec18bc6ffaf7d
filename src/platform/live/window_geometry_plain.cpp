#include "platform/live/window_geometry.h"

namespace platform {

// Where there is no X server (Windows, Wayland builds without Xlib), the system sizes a
// fullscreen window itself.
void holdWindowGeometry(SDL_Window*, const SDL_Rect&) {}

}  // namespace platform
