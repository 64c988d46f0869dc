/* The lab's latency figure from C: one driver plays the lab's device script
 * and times every input, and two sources in the same process hand it the
 * application's records, one from the bridge (lab_latency_bridge.c), one
 * from bare SDL (lab_latency_sdl.c). Each SDL reads the same devices; which
 * source is timed first alternates step by step, so that both meet the same
 * steps and the same moments of the guest's load. */
#ifndef KIRAVEL_BENCH_LAB_LATENCY_H
#define KIRAVEL_BENCH_LAB_LATENCY_H

/* Record kinds, in the bridge's four-int form: kind, controller, two words. */
#define LATENCY_ADDED 1
#define LATENCY_BUTTON 3
#define LATENCY_AXIS 4

/* Room for records in one poll: as much as the lab's Java scenario gives. */
#define LATENCY_ROOM 64

struct latency_source {
    /* Brings the source up; library is the bridge's shared object (bare
     * SDL ignores it). Null on success, or why it failed. */
    const char *(*start)(const char *library);
    /* One poll of the application's frame: takes events until the queue is
     * empty or room records are written, four ints each; how many were
     * written. */
    int (*poll)(int *records, int room);
    void (*stop)(void);
};

extern const struct latency_source bridge_source;
extern const struct latency_source sdl_source;

#endif
