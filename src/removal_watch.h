/* Whether a gamepad removal is waiting in SDL's queue, known without asking
 * SDL about any one gamepad.
 *
 * SDL queues a leaving gamepad's releases and recentring ahead of its removed
 * event, when it already reports the gamepad disconnected. poll drops those
 * events; asking SDL whether a gamepad is connected costs more than the rest
 * of an event's handling, so poll asks only while a removal is queued. */
#ifndef KIRAVEL_REMOVAL_WATCH_H
#define KIRAVEL_REMOVAL_WATCH_H

/* Counts removals as SDL queues them, from start (after SDL_Init) to stop
 * (before SDL_Quit). */
void removal_watch_start(void);
void removal_watch_stop(void);

/* poll has taken a removed event off the queue. */
void removal_taken(void);

/* True while SDL has queued a removal that poll has not taken yet. */
bool removal_queued(void);

#endif
