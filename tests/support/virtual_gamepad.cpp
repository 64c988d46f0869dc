/*
 * Describes a pad to SDL and returns the ID it is given.
 */
#include "virtual_gamepad.h"

SDL_JoystickID attach_virtual_gamepad(Uint16 vendor, Uint16 product, const char *name)
{
    SDL_VirtualJoystickDesc desc;
    // Zeroes the descriptor and records its size for SDL, so it must precede the field
    // assignments.
    SDL_INIT_INTERFACE(&desc);
    desc.type = SDL_JOYSTICK_TYPE_GAMEPAD;
    desc.vendor_id = vendor;
    desc.product_id = product;
    desc.naxes = SDL_GAMEPAD_AXIS_COUNT;
    desc.nbuttons = SDL_GAMEPAD_BUTTON_COUNT;
    desc.name = name;
    return SDL_AttachVirtualJoystick(&desc);
}
