/* The lab's latency figure from C: the same pads, the same script and the
 * same polling rhythm as the lab's Java scenario, with the records taken from
 * the bridge and from bare SDL in this one process (lab_latency.h). Runs
 * inside the lab's guest.
 *
 * usage: lab_latency DEVICES_DIR x360|ds4 LIBRARY ROUND BRIDGE_OUT SDL_OUT
 * LIBRARY is the bridge's shared object. Plugs the pad after both sources
 * started, presses and releases every button, moves every axis to its ends
 * and back. At each step one source is timed while the other has not yet
 * looked; then the other takes the same record untimed. Which goes first
 * alternates by step, and by ROUND, so that over two rounds each source is
 * timed first on every step once. Writes one latency a line to BRIDGE_OUT
 * and SDL_OUT: nanoseconds from the device program's write to the kernel to
 * the moment the source handed over the matching record. Prints PASS at the
 * end, or FAIL with the reason. */
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <SDL3/SDL_gamepad.h>

#include "lab_latency.h"
#include "pad_script.h"

#define STEP_TIMEOUT_NS 20000000000ull
#define POLL_PAUSE_NS 200000
#define MAX_SAMPLES 256

/* The gamepad button each of the device programs' controls gives. */
static const int sdl_buttons[CONTROL_COUNT] = {
    [CONTROL_SOUTH] = SDL_GAMEPAD_BUTTON_SOUTH,
    [CONTROL_EAST] = SDL_GAMEPAD_BUTTON_EAST,
    [CONTROL_WEST] = SDL_GAMEPAD_BUTTON_WEST,
    [CONTROL_NORTH] = SDL_GAMEPAD_BUTTON_NORTH,
    [CONTROL_BACK] = SDL_GAMEPAD_BUTTON_BACK,
    [CONTROL_GUIDE] = SDL_GAMEPAD_BUTTON_GUIDE,
    [CONTROL_START] = SDL_GAMEPAD_BUTTON_START,
    [CONTROL_LEFTSTICK] = SDL_GAMEPAD_BUTTON_LEFT_STICK,
    [CONTROL_RIGHTSTICK] = SDL_GAMEPAD_BUTTON_RIGHT_STICK,
    [CONTROL_LEFTSHOULDER] = SDL_GAMEPAD_BUTTON_LEFT_SHOULDER,
    [CONTROL_RIGHTSHOULDER] = SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER,
    [CONTROL_DPUP] = SDL_GAMEPAD_BUTTON_DPAD_UP,
    [CONTROL_DPDOWN] = SDL_GAMEPAD_BUTTON_DPAD_DOWN,
    [CONTROL_DPLEFT] = SDL_GAMEPAD_BUTTON_DPAD_LEFT,
    [CONTROL_DPRIGHT] = SDL_GAMEPAD_BUTTON_DPAD_RIGHT,
    [CONTROL_TOUCHPAD] = SDL_GAMEPAD_BUTTON_TOUCHPAD,
};

/* A source and what it has taken and timed. */
struct side {
    const struct latency_source *source;
    int records[LATENCY_ROOM * 4]; /* of its last poll, not yet looked at */
    int record_count;
    int record_next;
    unsigned long long samples[MAX_SAMPLES];
    int sample_count;
};

static FILE *to_device;
static FILE *from_device;
static struct side bridge = { &bridge_source, { 0 }, 0, 0, { 0 }, 0 };
static struct side sdl = { &sdl_source, { 0 }, 0, 0, { 0 }, 0 };

static void fail(const char *reason)
{
    printf("FAIL: %s\n", reason);
    exit(1);
}

static void spawn_device(const char *devices_dir, const char *family)
{
    int in[2], out[2];
    char program[512];
    const int ds4 = strcmp(family, "ds4") == 0;
    snprintf(program, sizeof(program), "%s/%s", devices_dir, ds4 ? "uhid_ds4" : "uinput_xpad");
    if (pipe(in) < 0 || pipe(out) < 0) {
        fail("no pipes");
    }
    const pid_t child = fork();
    if (child < 0) {
        fail("no fork");
    }
    if (child == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        close(in[1]);
        close(out[0]);
        execl(program, program, ds4 ? NULL : family, (char *)NULL);
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    to_device = fdopen(in[1], "w");
    from_device = fdopen(out[0], "r");
}

/* Sends one command; the device's time once the kernel had it. */
static unsigned long long send_command(const char *command)
{
    char answer[64];
    fprintf(to_device, "%s\n", command);
    fflush(to_device);
    if (!fgets(answer, sizeof(answer), from_device) || strncmp(answer, "ok ", 3) != 0) {
        fail(command);
    }
    return strtoull(answer + 3, NULL, 10);
}

static void pause_briefly(void)
{
    const struct timespec pause = { 0, POLL_PAUSE_NS };
    nanosleep(&pause, NULL);
}

/* Polls side until a record satisfies matches; when timed, records the
 * latency from sent. A poll that brought nothing is followed by a short
 * pause, as in a game loop that has nothing to draw. */
static void await(struct side *side, int timed, unsigned long long sent, const char *what,
                  int (*matches)(const int *, int, int), int a, int b)
{
    const unsigned long long deadline = monotonic_ns() + STEP_TIMEOUT_NS;
    for (;;) {
        if (side->record_next == side->record_count) {
            side->record_count = side->source->poll(side->records, LATENCY_ROOM);
            side->record_next = 0;
        }
        const int got = side->record_count > 0;
        while (side->record_next < side->record_count) {
            const int *record = &side->records[4 * side->record_next++];
            if (matches(record, a, b)) {
                if (timed && side->sample_count < MAX_SAMPLES) {
                    side->samples[side->sample_count++] = monotonic_ns() - sent;
                }
                return;
            }
        }
        if (monotonic_ns() > deadline) {
            fail(what);
        }
        if (!got) {
            pause_briefly();
        }
    }
}

/* One step for both sources: first timed, then the other untimed. */
static int step_count;
static int round_number;

static void await_both(unsigned long long sent, const char *what, int (*matches)(const int *, int, int), int a, int b)
{
    const int bridge_first = (step_count++ + round_number) % 2 == 0;
    await(bridge_first ? &bridge : &sdl, 1, sent, what, matches, a, b);
    await(bridge_first ? &sdl : &bridge, 0, sent, what, matches, a, b);
}

static void write_samples(const struct side *side, const char *path)
{
    FILE *out = fopen(path, "w");
    if (!out) {
        fail("cannot write the latencies");
    }
    for (int i = 0; i < side->sample_count; i++) {
        fprintf(out, "%llu\n", side->samples[i]);
    }
    fclose(out);
}

static int is_added(const int *record, int a, int b)
{
    (void)a; (void)b;
    return record[0] == LATENCY_ADDED;
}

static int is_button(const int *record, int button, int down)
{
    return record[0] == LATENCY_BUTTON && record[2] == button && record[3] == (down != 0);
}

/* position: an enum pad_position */
static int is_axis(const int *record, int axis, int position)
{
    if (record[0] != LATENCY_AXIS || record[2] != axis) {
        return 0;
    }
    const int value = record[3];
    const int trigger = axis >= AXIS_LEFTTRIGGER;
    return position == POSITION_MIN ? value == -32768
         : position == POSITION_MAX ? value == 32767
         : trigger ? value == 0 : abs(value) <= 256;
}

int main(int argc, char **argv)
{
    if (argc != 7) {
        fprintf(stderr, "usage: %s DEVICES_DIR x360|ds4 LIBRARY ROUND BRIDGE_OUT SDL_OUT\n", argv[0]);
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    spawn_device(argv[1], argv[2]);
    /* Only the DualShock 4 has a touchpad, the last control. */
    const int controls_used = strcmp(argv[2], "ds4") == 0 ? CONTROL_COUNT : CONTROL_TOUCHPAD;
    round_number = atoi(argv[4]);

    const char *error = sdl.source->start(NULL);
    if (!error) {
        error = bridge.source->start(argv[3]);
    }
    if (error) {
        fail(error);
    }
    const unsigned long long plugged = send_command("plug");
    await(&bridge, 0, plugged, "plug", is_added, 0, 0); /* opening is not an input */
    await(&sdl, 0, plugged, "plug", is_added, 0, 0);

    char command[64];
    for (int i = 0; i < controls_used; i++) {
        for (int down = 1; down >= 0; down--) {
            snprintf(command, sizeof(command), "%s %s", down ? "press" : "release",
                     pad_control_name((enum pad_control)i));
            await_both(send_command(command), command, is_button, sdl_buttons[i], down);
        }
    }
    for (int axis = 0; axis < AXIS_COUNT; axis++) {
        /* A trigger rests at its minimum. */
        for (int position = axis >= AXIS_LEFTTRIGGER ? POSITION_MAX : POSITION_MIN; position <= POSITION_REST;
             position++) {
            snprintf(command, sizeof(command), "axis %s %s", pad_axis_name((enum pad_axis)axis),
                     pad_position_name((enum pad_position)position));
            await_both(send_command(command), command, is_axis, axis, position);
        }
    }
    send_command("unplug");
    bridge.source->stop();
    sdl.source->stop();

    write_samples(&bridge, argv[5]);
    write_samples(&sdl, argv[6]);
    printf("latency samples: %d from the bridge, %d from SDL\nPASS\n", bridge.sample_count, sdl.sample_count);
    return 0;
}
