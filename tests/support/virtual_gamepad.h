// Attaching test pads directly through SDL, the way a real controller would
// appear to the bridge.
#ifndef KIRAVEL_TESTS_VIRTUAL_GAMEPAD_H
#define KIRAVEL_TESTS_VIRTUAL_GAMEPAD_H

#include <SDL3/SDL.h>

// A gamepad-type virtual joystick with every gamepad axis and button, masks
// left 0 so that SDL gives it the standard layout; name may be null. Returns
// its ID, or 0 when SDL refused (SDL_GetError says why).
SDL_JoystickID attach_virtual_gamepad(Uint16 vendor, Uint16 product, const char *name);

#endif
