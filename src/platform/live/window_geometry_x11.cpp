/*
 * Moves and resizes the X11 window directly when no window manager announces itself on the root
 * window. The target is the display's bounds in fullscreen and the caller's rectangle otherwise; a
 * window already there is left alone.
 */
#include "platform/live/window_geometry.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <algorithm>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace platform {

namespace {

// A window manager that follows the desktop conventions names its check window on the root.
bool windowManagerRuns(Display* display)
{
    // True asks only for an existing atom, so None means no client of this server has ever used
    // the name.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* value = nullptr;
    // Xlib also returns Success for a property that does not exist, so the type and the item count
    // must be checked too.
    const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &items, &after, &value) == Success &&
                       type == XA_WINDOW && items == 1;
    if (value)
        XFree(value);
    return found;
}

}  // namespace

void holdWindowGeometry(SDL_Window* window, const SDL_Rect& windowed)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    Display* display = info.info.x11.display;
    const Window own = info.info.x11.window;
    if (windowManagerRuns(display))
        return;
    SDL_Rect want = windowed;
    // SDL gives a negative index on failure; display 0 is used then.
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN)
        SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &want);
    XWindowAttributes real;
    if (!XGetWindowAttributes(display, own, &real) ||
        (real.x == want.x && real.y == want.y && real.width == want.w && real.height == want.h))
        return;
    XMoveResizeWindow(display, own, want.x, want.y, static_cast<unsigned>(want.w), static_cast<unsigned>(want.h));
    XRaiseWindow(display, own);
    // Waits until the server has handled the requests; False keeps queued events for SDL.
    XSync(display, False);
}

}  // namespace platform
