/*
 * Turns command lines from stdin into pad_command values and prints the answers.
 * fill_command_lines appends raw bytes to a static buffer, take_command_line cuts one line off its
 * front, and parse_pad_command decodes it. One read can bring several lines, so callers should
 * take lines until 0 comes back before filling again. The buffer has no lock.
 */
#include "pad_script.h"

#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

/* The order must match enum pad_control, since a word's index is used as its enum value: "dpup" is
   entry 11, as is CONTROL_DPUP. */
static const char *const control_names[CONTROL_COUNT] = {
    "south", "east", "west", "north", "back", "guide", "start", "leftstick", "rightstick",
    "leftshoulder", "rightshoulder", "dpup", "dpdown", "dpleft", "dpright", "touchpad",
};

static const char *const axis_names[AXIS_COUNT] = {
    "leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger",
};

static const char *const position_names[] = { "min", "max", "rest", "part", "edge" };

const char *pad_control_name(enum pad_control control)
{
    return control_names[control];
}

const char *pad_axis_name(enum pad_axis axis)
{
    return axis_names[axis];
}

const char *pad_position_name(enum pad_position position)
{
    return position_names[position];
}

static int index_of(const char *word, const char *const *names, int count)
{
    for (int i = 0; i < count; i++) {
        if (strcmp(word, names[i]) == 0) {
            return i;
        }
    }
    return -1;
}

int parse_pad_command(const char *line, struct pad_command *command)
{
    char verb[16], first[32], second[16];
    const int words = sscanf(line, "%15s %31s %15s", verb, first, second);
    /* Zero is also a real control, axis and position, so read the verb first to know which fields
       count. */
    memset(command, 0, sizeof(*command));
    /* The word count is tested before any strcmp, because sscanf leaves the arrays it did not fill
       uninitialised. */
    if (words == 1 && strcmp(verb, "plug") == 0) {
        command->verb = VERB_PLUG;
    } else if (words == 1 && strcmp(verb, "unplug") == 0) {
        command->verb = VERB_UNPLUG;
    } else if (words == 1 && strcmp(verb, "quit") == 0) {
        command->verb = VERB_QUIT;
    } else if (words == 2 && (strcmp(verb, "press") == 0 || strcmp(verb, "release") == 0)) {
        command->verb = verb[0] == 'p' ? VERB_PRESS : VERB_RELEASE;
        command->control = index_of(first, control_names, CONTROL_COUNT);
        return command->control < 0 ? -1 : 0;
    } else if (words == 3 && strcmp(verb, "axis") == 0) {
        /* Kept as an int until checked, since an enum type may be unsigned and would hide the -1.
           "axis leftx part" gives axis 0 and position 3. */
        const int position = index_of(second, position_names, (int)(sizeof(position_names) / sizeof(position_names[0])));
        command->verb = VERB_AXIS;
        command->axis = index_of(first, axis_names, AXIS_COUNT);
        command->position = (enum pad_position)position;
        return command->axis < 0 || position < 0 ? -1 : 0;
    } else {
        return -1;
    }
    return 0;
}

static char pending[1024];
static size_t pending_length;

int fill_command_lines(void)
{
    if (pending_length == sizeof(pending)) {
        pending_length = 0; /* a line longer than any command: drop it */
    }
    const ssize_t got = read(STDIN_FILENO, pending + pending_length, sizeof(pending) - pending_length);
    /* End of input and a read error both end the command stream. */
    if (got <= 0) {
        return -1;
    }
    pending_length += (size_t)got;
    return 0;
}

int take_command_line(char *line, int capacity)
{
    const char *end = memchr(pending, '\n', pending_length);
    if (!end) {
        return 0;
    }
    const size_t length = (size_t)(end - pending);
    /* An overlong line is cut to leave room for the terminator, so capacity must be at least 1. */
    const size_t kept = length < (size_t)capacity ? length : (size_t)capacity - 1;
    memcpy(line, pending, kept);
    line[kept] = '\0';
    if (kept > 0 && line[kept - 1] == '\r') {
        line[kept - 1] = '\0';
    }
    /* The extra 1 is the newline: with "plug\nqu" buffered, 7 bytes become 2 and "qu" moves to the
       front. */
    pending_length -= length + 1;
    memmove(pending, end + 1, pending_length);
    return 1;
}

uint64_t monotonic_ns(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (uint64_t)now.tv_sec * 1000000000u + (uint64_t)now.tv_nsec;
}

void answer_ok(void)
{
    printf("ok %llu\n", (unsigned long long)monotonic_ns());
    /* A piped stdout is fully buffered, so without the flush the waiting application would not see
       the answer. */
    fflush(stdout);
}

void answer_error(const char *text)
{
    printf("error %s\n", text);
    fflush(stdout);
}

/* Entries of held must be 0 or 1; opposite directions held together cancel to 0. */
void dpad_to_hat_axes(const int held[CONTROL_COUNT], int *x, int *y)
{
    *x = held[CONTROL_DPRIGHT] - held[CONTROL_DPLEFT];
    *y = held[CONTROL_DPDOWN] - held[CONTROL_DPUP];
}
