/*
 * Sets four fixed SDL hints, then on Linux two more if no udev control socket exists.
 */
#include "sdl_setup.h"

#include <SDL3/SDL_hints.h>

#ifdef __linux__
#include "device_discovery.h"
#endif

void configure_sdl_hints(void)
{
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // SDL may then queue events off the polling thread, so removal_watch counts them atomically.
    SDL_SetHint(SDL_HINT_JOYSTICK_THREAD, "1");
    SDL_SetHint(SDL_HINT_JOYSTICK_MFI, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
#ifdef __linux__
    /* udev and its daemon exist only there. */
    choose_device_discovery(UDEV_CONTROL_PATH);
#endif
}
