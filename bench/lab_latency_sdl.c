/* Bare SDL as the source of the lab's latency figure from C: the bridge's
 * configuration of SDL, SDL_PollEvent, and each gamepad event turned into the
 * record the bridge would write for it. The program's own static SDL; the
 * bridge's is hidden inside its shared object. */
#include <SDL3/SDL.h>
/* Only for SDL_SetMainReady: this program owns main, as the JVM does for the bridge. */
#define SDL_MAIN_HANDLED
#include <SDL3/SDL_main.h>

#include "lab_latency.h"
#include "sdl_setup.h"

static const char *start(const char *library)
{
    (void)library;
    configure_sdl_hints();
    SDL_SetMainReady();
    return SDL_Init(SDL_INIT_GAMEPAD) ? NULL : SDL_GetError();
}

/* The record the bridge would write for one event; 0 for events it skips. */
static int record_of(const SDL_Event *event, int *record)
{
    switch (event->type) {
    case SDL_EVENT_GAMEPAD_ADDED:
        if (!SDL_OpenGamepad(event->gdevice.which)) {
            return 0;
        }
        record[0] = LATENCY_ADDED;
        record[1] = (int)event->gdevice.which;
        return 1;
    case SDL_EVENT_GAMEPAD_BUTTON_DOWN:
    case SDL_EVENT_GAMEPAD_BUTTON_UP:
        record[0] = LATENCY_BUTTON;
        record[1] = (int)event->gbutton.which;
        record[2] = event->gbutton.button;
        record[3] = event->gbutton.down ? 1 : 0;
        return 1;
    case SDL_EVENT_GAMEPAD_AXIS_MOTION:
        record[0] = LATENCY_AXIS;
        record[1] = (int)event->gaxis.which;
        record[2] = event->gaxis.axis;
        record[3] = event->gaxis.value;
        return 1;
    default:
        return 0;
    }
}

static int poll_records(int *records, int room)
{
    int count = 0;
    SDL_Event event;
    while (count < room && SDL_PollEvent(&event)) {
        count += record_of(&event, &records[4 * count]);
    }
    return count;
}

static void stop(void)
{
    SDL_Quit();
}

const struct latency_source sdl_source = { start, poll_records, stop };
