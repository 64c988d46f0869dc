/* The line protocol every lab device program speaks on stdin and stdout.
 *
 * The lab's application side sends one command a line:
 *   plug | unplug | quit
 *   press CONTROL | release CONTROL
 *   axis AXIS min|max|rest|part|edge
 * "part" is a stick's or trigger's position part of the way (a stick 20000
 * of 32767), short of full scale; "edge" is one count above the minimum,
 * where many pads' sticks stop (SDL reads a 16-bit stick there as -32767).
 * A press or an axis command sent while the pad is unplugged sets what it
 * holds from its creation on at the next plug, for programs that support
 * it (uinput_xpad); unplugging lets go.
 * CONTROL and AXIS are named after the gamepad control they stand for
 * (south, dpup, leftx, righttrigger, ...), so that one script drives every
 * device family; each program turns them into its own kernel device's codes.
 * The program answers "ok NS" once the change has reached the kernel, NS
 * being CLOCK_MONOTONIC in nanoseconds (the clock of Java's nanoTime), or
 * "error TEXT". */
#ifndef KIRAVEL_LAB_PAD_SCRIPT_H
#define KIRAVEL_LAB_PAD_SCRIPT_H

#include <stdint.h>

enum pad_control {
    CONTROL_SOUTH,
    CONTROL_EAST,
    CONTROL_WEST,
    CONTROL_NORTH,
    CONTROL_BACK,
    CONTROL_GUIDE,
    CONTROL_START,
    CONTROL_LEFTSTICK,
    CONTROL_RIGHTSTICK,
    CONTROL_LEFTSHOULDER,
    CONTROL_RIGHTSHOULDER,
    CONTROL_DPUP,
    CONTROL_DPDOWN,
    CONTROL_DPLEFT,
    CONTROL_DPRIGHT,
    CONTROL_TOUCHPAD,
    CONTROL_COUNT
};

enum pad_axis {
    AXIS_LEFTX,
    AXIS_LEFTY,
    AXIS_RIGHTX,
    AXIS_RIGHTY,
    AXIS_LEFTTRIGGER,
    AXIS_RIGHTTRIGGER,
    AXIS_COUNT
};

enum pad_position { POSITION_MIN, POSITION_MAX, POSITION_REST, POSITION_PART, POSITION_EDGE };

enum pad_verb { VERB_PLUG, VERB_UNPLUG, VERB_QUIT, VERB_PRESS, VERB_RELEASE, VERB_AXIS };

struct pad_command {
    enum pad_verb verb;
    int control;            /* enum pad_control for press and release */
    int axis;               /* enum pad_axis for axis */
    enum pad_position position;
};

/* Parses one line (without its newline); 0 on success, -1 for a line that
 * is not a command. */
int parse_pad_command(const char *line, struct pad_command *command);

/* Commands arrive on stdin, which programs that also serve a device fd
 * poll together with it: fill_command_lines reads what stdin has (blocking
 * until something comes), -1 at end of input; take_command_line moves the
 * next complete line into line and gives 1, or 0 when none is complete. */
int fill_command_lines(void);
int take_command_line(char *line, int capacity);

/* The protocol's words for a control, an axis and a position. */
const char *pad_control_name(enum pad_control control);
const char *pad_axis_name(enum pad_axis axis);
const char *pad_position_name(enum pad_position position);

uint64_t monotonic_ns(void);

void answer_ok(void);
void answer_error(const char *text);

/* The hat position for the d-pad buttons held: x -1 left .. 1 right,
 * y -1 up .. 1 down. */
void dpad_to_hat_axes(const int held[CONTROL_COUNT], int *x, int *y);

#endif
