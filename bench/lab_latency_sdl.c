/* Bare SDL's side of the lab's latency figure: the same pads, the same
 * script and the same polling rhythm as the lab's Java scenario, with SDL
 * called straight from C. Runs inside the lab's guest.
 *
 * usage: lab_latency_sdl DEVICES_DIR x360|ds4 OUT_FILE
 * Plugs the pad after SDL_Init, presses and releases every button, moves
 * every axis to its ends and back, and writes one latency a line to
 * OUT_FILE: nanoseconds from the device program's write to the kernel to
 * the moment SDL_PollEvent handed over the matching gamepad event. Prints
 * PASS at the end, or FAIL with the reason. */
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <SDL3/SDL.h>

#include "sdl_setup.h"

#define STEP_TIMEOUT_NS 20000000000ull
#define POLL_PAUSE_NS 200000
#define MAX_SAMPLES 256

struct control {
    const char *name;
    int button;
};

/* The controls the Java scenario presses, with the gamepad button each gives. */
static const struct control controls[] = {
    { "south", 0 }, { "east", 1 }, { "west", 2 }, { "north", 3 }, { "back", 4 }, { "guide", 5 },
    { "start", 6 }, { "leftstick", 7 }, { "rightstick", 8 }, { "leftshoulder", 9 },
    { "rightshoulder", 10 }, { "dpup", 11 }, { "dpdown", 12 }, { "dpleft", 13 }, { "dpright", 14 },
    { "touchpad", 20 },
};

static const char *const axis_names[] = { "leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger" };

static FILE *to_device;
static FILE *from_device;
static unsigned long long samples[MAX_SAMPLES];
static int sample_count;

static void fail(const char *reason)
{
    printf("FAIL: %s\n", reason);
    exit(1);
}

static unsigned long long now_ns(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (unsigned long long)now.tv_sec * 1000000000ull + (unsigned long long)now.tv_nsec;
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

/* Polls until an event satisfies matches; records the latency from sent. */
static void await(unsigned long long sent, const char *what, int (*matches)(const SDL_Event *, int, int), int a, int b)
{
    const unsigned long long deadline = now_ns() + STEP_TIMEOUT_NS;
    for (;;) {
        SDL_Event event;
        int got = 0;
        while (SDL_PollEvent(&event)) {
            got = 1;
            if (matches(&event, a, b)) {
                if (sample_count < MAX_SAMPLES) {
                    samples[sample_count++] = now_ns() - sent;
                }
                return;
            }
        }
        if (now_ns() > deadline) {
            fail(what);
        }
        if (!got) {
            pause_briefly();
        }
    }
}

static int is_added(const SDL_Event *event, int a, int b)
{
    (void)a; (void)b;
    return event->type == SDL_EVENT_GAMEPAD_ADDED && SDL_OpenGamepad(event->gdevice.which) != NULL;
}

static int is_button(const SDL_Event *event, int button, int down)
{
    return (event->type == SDL_EVENT_GAMEPAD_BUTTON_DOWN || event->type == SDL_EVENT_GAMEPAD_BUTTON_UP)
        && event->gbutton.button == button && event->gbutton.down == (down != 0);
}

/* b: 0 min, 1 max, 2 rest */
static int is_axis(const SDL_Event *event, int axis, int position)
{
    if (event->type != SDL_EVENT_GAMEPAD_AXIS_MOTION || event->gaxis.axis != axis) {
        return 0;
    }
    const int value = event->gaxis.value;
    const int trigger = axis >= 4;
    return position == 0 ? value == -32768 : position == 1 ? value == 32767 : trigger ? value == 0 : abs(value) <= 256;
}

int main(int argc, char **argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: lab_latency_sdl DEVICES_DIR x360|ds4 OUT_FILE\n");
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    spawn_device(argv[1], argv[2]);
    const int controls_used = strcmp(argv[2], "ds4") == 0 ? 16 : 15;

    /* The bridge's own configuration of SDL. */
    configure_sdl_hints();
    SDL_SetMainReady();
    if (!SDL_Init(SDL_INIT_GAMEPAD)) {
        fail(SDL_GetError());
    }
    await(send_command("plug"), "plug", is_added, 0, 0);
    sample_count = 0; /* opening is not an input */

    char command[64];
    for (int i = 0; i < controls_used; i++) {
        for (int down = 1; down >= 0; down--) {
            snprintf(command, sizeof(command), "%s %s", down ? "press" : "release", controls[i].name);
            await(send_command(command), command, is_button, controls[i].button, down);
        }
    }
    static const char *const positions[] = { "min", "max", "rest" };
    for (int axis = 0; axis < 6; axis++) {
        for (int position = axis >= 4 ? 1 : 0; position < 3; position++) {
            snprintf(command, sizeof(command), "axis %s %s", axis_names[axis], positions[position]);
            await(send_command(command), command, is_axis, axis, position);
        }
    }
    send_command("unplug");
    SDL_Quit();

    FILE *out = fopen(argv[3], "w");
    if (!out) {
        fail("cannot write the latencies");
    }
    for (int i = 0; i < sample_count; i++) {
        fprintf(out, "%llu\n", samples[i]);
    }
    fclose(out);
    printf("latency samples: %d\nPASS\n", sample_count);
    return 0;
}
