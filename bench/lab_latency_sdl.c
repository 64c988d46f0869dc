/* Bare SDL as the source of the lab's latency figure from C: the bridge's
 * configuration of SDL, SDL_PollEvent, and each gamepad event turned into the
 * record the bridge would write for it. */
#include <SDL3/SDL.h>
/* Only for SDL_SetMainReady: this program owns main, as the JVM does for the bridge. */
#define SDL_MAIN_HANDLED
#include <SDL3/SDL_main.h>

#include "lab_latency.h"
#include "sdl_setup.h"

const char *source_start(const char *library)
{
    if (library) {
        return "bare SDL takes no library";
    }
    configure_sdl_hints();
    SDL_SetMainReady();
    return SDL_Init(SDL_INIT_GAMEPAD) ? NULL : SDL_GetError();
}

int source_next(int record[4])
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_EVENT_GAMEPAD_ADDED:
            if (SDL_OpenGamepad(event.gdevice.which)) {
                record[0] = LATENCY_ADDED;
                record[1] = (int)event.gdevice.which;
                return 1;
            }
            break;
        case SDL_EVENT_GAMEPAD_BUTTON_DOWN:
        case SDL_EVENT_GAMEPAD_BUTTON_UP:
            record[0] = LATENCY_BUTTON;
            record[1] = (int)event.gbutton.which;
            record[2] = event.gbutton.button;
            record[3] = event.gbutton.down ? 1 : 0;
            return 1;
        case SDL_EVENT_GAMEPAD_AXIS_MOTION:
            record[0] = LATENCY_AXIS;
            record[1] = (int)event.gaxis.which;
            record[2] = event.gaxis.axis;
            record[3] = event.gaxis.value;
            return 1;
        default:
            break;
        }
    }
    return 0;
}

void source_stop(void)
{
    SDL_Quit();
}
