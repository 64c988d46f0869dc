#include "device_discovery.h"

#include <unistd.h>

#include <SDL3/SDL_hints.h>

/* SDL reads this one by name; its headers give it no macro. */
#define HINT_JOYSTICK_DISABLE_UDEV "SDL_JOYSTICK_DISABLE_UDEV"

void choose_device_discovery(const char *udev_control_path)
{
    if (access(udev_control_path, F_OK) == 0) {
        return;
    }
    SDL_SetHint(HINT_JOYSTICK_DISABLE_UDEV, "1");
    SDL_SetHint(SDL_HINT_HIDAPI_UDEV, "0");
}
