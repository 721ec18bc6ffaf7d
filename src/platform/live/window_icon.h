// The window's icon: the same art as the installed icons.
#pragma once

struct SDL_Window;

namespace platform {

void setWindowIcon(SDL_Window* window);

}  // namespace platform
