// The window's real size kept to the one SDL lays the picture out for. A window manager resizes
// a window that goes fullscreen or comes back; a bare X server (a kiosk, a test display) has none
// to do it, and the window would keep its old size while SDL draws for the new one.
#pragma once

struct SDL_Window;
struct SDL_Rect;

namespace platform {

// After every fullscreen change: where no window manager will, moves and sizes the window itself,
// to the display's bounds in fullscreen and back to windowed (its place and size before) out of it.
void holdWindowGeometry(SDL_Window* window, const SDL_Rect& windowed);

}  // namespace platform
