/* The two sides of the lab's latency figure from C: one driver plays the
 * lab's device script and times every input, and a source hands it the
 * application's records, either from the bridge (lab_latency_bridge.c) or
 * from bare SDL (lab_latency_sdl.c). Both run in the same guest on the same
 * script and polling rhythm, so that the difference is the bridge's. */
#ifndef KIRAVEL_BENCH_LAB_LATENCY_H
#define KIRAVEL_BENCH_LAB_LATENCY_H

/* Record kinds, in the bridge's four-int form: kind, controller, two words. */
#define LATENCY_ADDED 1
#define LATENCY_BUTTON 3
#define LATENCY_AXIS 4

/* Brings the source up; library is the bridge's shared object, or null for
 * bare SDL. Null on success, or why it failed. */
const char *source_start(const char *library);

/* Room for records in one poll: as much as the lab's Java scenario gives. */
#define LATENCY_ROOM 64

/* One poll of the application's frame: takes events until the queue is
 * empty or room records are written, four ints each; how many were written. */
int source_poll(int *records, int room);

void source_stop(void);

#endif
