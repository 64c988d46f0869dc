/* Whether a gamepad removal is waiting in SDL's queue; see removal_watch.h. */
#include "removal_watch.h"

#include <SDL3/SDL.h>

/* SDL may queue events on a thread of its own, so the count it raises is atomic. */
static SDL_AtomicInt removals_queued;
static int removals_taken;

/* An event watch: SDL calls it as it queues each event. */
static bool SDLCALL count_removal(void *, SDL_Event *event)
{
    if (event->type == SDL_EVENT_GAMEPAD_REMOVED) {
        SDL_AddAtomicInt(&removals_queued, 1);
    }
    return true;
}

static bool watching;

void removal_watch_start(void)
{
    /* A second start without stop keeps the watch and what it counted. */
    if (watching) {
        return;
    }
    SDL_SetAtomicInt(&removals_queued, 0);
    removals_taken = 0;
    watching = SDL_AddEventWatch(count_removal, NULL);
}

void removal_watch_stop(void)
{
    SDL_RemoveEventWatch(count_removal, NULL);
    watching = false;
}

void removal_taken(void)
{
    removals_taken++;
}

bool removal_queued(void)
{
    return SDL_GetAtomicInt(&removals_queued) != removals_taken;
}
