#include "sdl_init_seam.h"

#include <SDL3/SDL.h>

namespace {
const char *failure_message = nullptr;
}

extern "C" bool __real_SDL_Init(SDL_InitFlags flags);

extern "C" bool __wrap_SDL_Init(SDL_InitFlags flags)
{
    if (failure_message == nullptr) {
        return __real_SDL_Init(flags);
    }
    if (failure_message[0] == '\0') {
        SDL_ClearError();
    } else {
        SDL_SetError("%s", failure_message);
    }
    return false;
}

void sdl_init_seam_fail_with(const char *message)
{
    failure_message = message;
}

void sdl_init_seam_reset()
{
    failure_message = nullptr;
}
