/*
 * With --wrap, the linker sends SDL_Init calls to the __wrap_ function, and the __real_ name
 * reaches SDL itself. Two file-wide variables choose the outcome and stay set until changed, so a
 * test must reset them for later ones.
 */
#include "sdl_init_seam.h"

#include <SDL3/SDL.h>

namespace {
const char *failure_message = nullptr;
bool init_first = false;
}

extern "C" bool __real_SDL_Init(SDL_InitFlags flags);

extern "C" bool __wrap_SDL_Init(SDL_InitFlags flags)
{
    if (failure_message == nullptr) {
        return __real_SDL_Init(flags);
    }
    if (init_first) {
        // Runs before the error text is set, so that it cannot replace the message.
        __real_SDL_Init(flags);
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
    init_first = false;
}

void sdl_init_seam_fail_after_init(const char *message)
{
    failure_message = message;
    init_first = true;
}

void sdl_init_seam_reset()
{
    failure_message = nullptr;
    init_first = false;
}
