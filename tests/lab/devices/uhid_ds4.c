/* A wired DualShock 4 (054c:09cc) through /dev/uhid: the hidraw path, where
 * the kernel's hid-sony driver binds the device and SDL's HIDAPI driver
 * reads its reports. Speaks the protocol of pad_script.h.
 *
 * The device answers the feature reports hid-sony and SDL ask for while
 * probing (calibration, MAC address, firmware, serial) and sends its input
 * report every 8 ms, as the real pad does over USB. */
#include <errno.h>
#include <fcntl.h>
#include <linux/uhid.h>
#include <poll.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "pad_script.h"

#define REPORT_PERIOD_NS 8000000u
#define INPUT_REPORT_SIZE 64

/* Report 0x01 (63 bytes: four sticks, hat, 14 buttons, a counter, two
 * triggers and vendor data), output report 0x05, and the feature reports
 * 0x02 (calibration), 0x12 (serial), 0x81 (MAC address), 0xa3 (firmware). */
static const unsigned char report_descriptor[] = {
    0x05, 0x01, 0x09, 0x05, 0xA1, 0x01,                   /* Gamepad application */
    0x85, 0x01,                                           /* report 0x01 */
    0x09, 0x30, 0x09, 0x31, 0x09, 0x32, 0x09, 0x35,       /* X Y Z Rz */
    0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x04, 0x81, 0x02,
    0x09, 0x39, 0x15, 0x00, 0x25, 0x07, 0x35, 0x00, 0x46, 0x3B, 0x01, /* hat */
    0x65, 0x14, 0x75, 0x04, 0x95, 0x01, 0x81, 0x42, 0x65, 0x00,
    0x05, 0x09, 0x19, 0x01, 0x29, 0x0E, 0x15, 0x00, 0x25, 0x01, /* 14 buttons */
    0x75, 0x01, 0x95, 0x0E, 0x81, 0x02,
    0x06, 0x00, 0xFF, 0x09, 0x20, 0x75, 0x06, 0x95, 0x01, /* counter */
    0x15, 0x00, 0x25, 0x3F, 0x81, 0x02,
    0x05, 0x01, 0x09, 0x33, 0x09, 0x34, 0x15, 0x00, 0x26, 0xFF, 0x00, /* Rx Ry */
    0x75, 0x08, 0x95, 0x02, 0x81, 0x02,
    0x06, 0x00, 0xFF, 0x09, 0x21, 0x95, 0x36, 0x81, 0x02, /* 54 vendor bytes */
    0x85, 0x05, 0x09, 0x22, 0x95, 0x1F, 0x91, 0x02,       /* output 0x05 */
    0x85, 0x02, 0x09, 0x24, 0x95, 0x24, 0xB1, 0x02,       /* feature 0x02 */
    0x85, 0x12, 0x09, 0x25, 0x95, 0x0F, 0xB1, 0x02,       /* feature 0x12 */
    0x85, 0x81, 0x09, 0x26, 0x95, 0x06, 0xB1, 0x02,       /* feature 0x81 */
    0x85, 0xA3, 0x09, 0x27, 0x95, 0x30, 0xB1, 0x02,       /* feature 0xa3 */
    0xC0,
};

static const unsigned char mac_address[6] = { 0x56, 0x34, 0x12, 0xef, 0xcd, 0xab };

/* The face and shoulder buttons' bits in bytes 5 to 7 of report 0x01;
 * the d-pad is the hat in the low nibble of byte 5. */
struct button_bit {
    int byte;
    unsigned char mask;
};

static const struct button_bit button_bits[CONTROL_COUNT] = {
    [CONTROL_WEST] = { 5, 0x10 },   /* square */
    [CONTROL_SOUTH] = { 5, 0x20 },  /* cross */
    [CONTROL_EAST] = { 5, 0x40 },   /* circle */
    [CONTROL_NORTH] = { 5, 0x80 },  /* triangle */
    [CONTROL_LEFTSHOULDER] = { 6, 0x01 },
    [CONTROL_RIGHTSHOULDER] = { 6, 0x02 },
    [CONTROL_BACK] = { 6, 0x10 },   /* share */
    [CONTROL_START] = { 6, 0x20 },  /* options */
    [CONTROL_LEFTSTICK] = { 6, 0x40 },
    [CONTROL_RIGHTSTICK] = { 6, 0x80 },
    [CONTROL_GUIDE] = { 7, 0x01 },  /* PS */
    [CONTROL_TOUCHPAD] = { 7, 0x02 },
};

static const int axis_bytes[AXIS_COUNT] = {
    [AXIS_LEFTX] = 1, [AXIS_LEFTY] = 2, [AXIS_RIGHTX] = 3, [AXIS_RIGHTY] = 4,
    [AXIS_LEFTTRIGGER] = 8, [AXIS_RIGHTTRIGGER] = 9,
};

static int device = -1;
static int started;
static unsigned char report[INPUT_REPORT_SIZE];
static int dpad_held[CONTROL_COUNT];
static unsigned char counter;
static uint64_t next_report_ns;

static void store16(unsigned char *at, int value)
{
    at[0] = (unsigned char)(value & 0xFF);
    at[1] = (unsigned char)((value >> 8) & 0xFF);
}

static void reset_report(void)
{
    memset(report, 0, sizeof(report));
    report[0] = 0x01;
    report[1] = report[2] = report[3] = report[4] = 0x80;
    report[5] = 0x08;         /* hat centred */
    report[30] = 0x1b;        /* cable plugged, battery full */
    report[35] = 0x80;        /* no finger on the touchpad */
    report[39] = 0x80;
}

static int send_event(const struct uhid_event *event)
{
    return write(device, event, sizeof(*event)) == (ssize_t)sizeof(*event) ? 0 : -1;
}

static int send_report(void)
{
    struct uhid_event event;
    memset(&event, 0, sizeof(event));
    report[7] = (unsigned char)((report[7] & 0x03) | (counter << 2));
    counter = (unsigned char)((counter + 1) & 0x3F);
    event.type = UHID_INPUT2;
    event.u.input2.size = INPUT_REPORT_SIZE;
    memcpy(event.u.input2.data, report, INPUT_REPORT_SIZE);
    next_report_ns = monotonic_ns() + REPORT_PERIOD_NS;
    return send_event(&event);
}

/* Fills data with feature report number; its size, or 0 if unknown. */
static int feature_report(unsigned char number, unsigned char *data)
{
    memset(data, 0, 64);
    data[0] = number;
    switch (number) {
    case 0x02:
        /* Gyro biases 0; plus and minus ends that differ, or hid-sony
         * divides by zero; accelerometer ends at +-8192. */
        store16(data + 7, 8000);
        store16(data + 9, -8000);
        store16(data + 11, 8000);
        store16(data + 13, -8000);
        store16(data + 15, 8000);
        store16(data + 17, -8000);
        store16(data + 19, 540);
        store16(data + 21, 540);
        for (int axis = 0; axis < 3; axis++) {
            store16(data + 23 + 4 * axis, 8192);
            store16(data + 25 + 4 * axis, -8192);
        }
        return 37;
    case 0x12:
        memcpy(data + 1, mac_address, sizeof(mac_address));
        return 16;
    case 0x81:
        memcpy(data + 1, mac_address, sizeof(mac_address));
        return 7;
    case 0xa3:
        snprintf((char *)data + 1, 16, "Sep 21 2018");
        snprintf((char *)data + 17, 16, "04:50:51");
        store16(data + 35, 0x0100); /* hardware version */
        store16(data + 41, 0xa00a); /* firmware version */
        return 49;
    default:
        return 0;
    }
}

/* Answers what the kernel asks of the device; the probe waits on these. */
static void serve_device(void)
{
    struct uhid_event event, reply;
    if (read(device, &event, sizeof(event)) <= 0) {
        return;
    }
    memset(&reply, 0, sizeof(reply));
    switch (event.type) {
    case UHID_START:
        started = 1;
        break;
    case UHID_GET_REPORT: {
        const int size = feature_report(event.u.get_report.rnum, reply.u.get_report_reply.data);
        reply.type = UHID_GET_REPORT_REPLY;
        reply.u.get_report_reply.id = event.u.get_report.id;
        reply.u.get_report_reply.err = size ? 0 : EIO;
        reply.u.get_report_reply.size = (unsigned short)size;
        send_event(&reply);
        break;
    }
    case UHID_SET_REPORT:
        reply.type = UHID_SET_REPORT_REPLY;
        reply.u.set_report_reply.id = event.u.set_report.id;
        send_event(&reply);
        break;
    default:
        break; /* open, close, output reports (lights, rumble) */
    }
}

static int count_hidraw_nodes(void)
{
    int count = 0;
    char path[32];
    for (int i = 0; i < 64; i++) {
        snprintf(path, sizeof(path), "/dev/hidraw%d", i);
        count += access(path, F_OK) == 0;
    }
    return count;
}

/* Waits while serving the device, up to timeout_ns. */
static void serve_for(uint64_t timeout_ns)
{
    const uint64_t end = monotonic_ns() + timeout_ns;
    for (uint64_t now = monotonic_ns(); now < end; now = monotonic_ns()) {
        struct pollfd watched = { device, POLLIN, 0 };
        if (poll(&watched, 1, (int)((end - now) / 1000000u) + 1) > 0) {
            serve_device();
        }
    }
}

static int plug(void)
{
    const int hidraw_before = count_hidraw_nodes();
    device = open("/dev/uhid", O_RDWR | O_CLOEXEC);
    if (device < 0) {
        return -1;
    }
    struct uhid_event event;
    memset(&event, 0, sizeof(event));
    event.type = UHID_CREATE2;
    snprintf((char *)event.u.create2.name, sizeof(event.u.create2.name), "Sony Interactive Entertainment Wireless Controller");
    snprintf((char *)event.u.create2.phys, sizeof(event.u.create2.phys), "kiravel-lab/input0");
    snprintf((char *)event.u.create2.uniq, sizeof(event.u.create2.uniq), "ab:cd:ef:12:34:56");
    event.u.create2.rd_size = sizeof(report_descriptor);
    event.u.create2.bus = BUS_USB;
    event.u.create2.vendor = 0x054c;
    event.u.create2.product = 0x09cc;
    event.u.create2.version = 0x0100;
    memcpy(event.u.create2.rd_data, report_descriptor, sizeof(report_descriptor));
    if (send_event(&event) < 0) {
        return -1;
    }
    reset_report();
    /* Ready once hid-sony has probed and the hidraw node exists. */
    for (int waited = 0; waited < 100 && !(started && count_hidraw_nodes() > hidraw_before); waited++) {
        serve_for(50000000u);
    }
    if (!started) {
        return -1;
    }
    serve_for(200000000u);
    return send_report();
}

static int unplug(void)
{
    if (device < 0) {
        return -1;
    }
    struct uhid_event event;
    memset(&event, 0, sizeof(event));
    event.type = UHID_DESTROY;
    const int failed = send_event(&event);
    close(device);
    device = -1;
    started = 0;
    return failed;
}

static void set_hat(void)
{
    /* 0 up, then clockwise to 7 up-left; 8 centred. */
    static const unsigned char hats[3][3] = {
        /* y = -1 */ { 7, 0, 1 },
        /* y = 0 */ { 6, 8, 2 },
        /* y = 1 */ { 5, 4, 3 },
    };
    int x, y;
    dpad_to_hat_axes(dpad_held, &x, &y);
    report[5] = (unsigned char)((report[5] & 0xF0) | hats[y + 1][x + 1]);
}

static int set_control(int control, int down)
{
    if (control >= CONTROL_DPUP && control <= CONTROL_DPRIGHT) {
        dpad_held[control] = down;
        set_hat();
        return send_report();
    }
    const struct button_bit bit = button_bits[control];
    if (!bit.mask) {
        return -1;
    }
    report[bit.byte] = (unsigned char)(down ? report[bit.byte] | bit.mask : report[bit.byte] & ~bit.mask);
    return send_report();
}

static int set_axis(int axis, enum pad_position position)
{
    if (position == POSITION_PART || position == POSITION_EDGE) {
        return -1; /* not played by this pad */
    }
    const int trigger = axis == AXIS_LEFTTRIGGER || axis == AXIS_RIGHTTRIGGER;
    const unsigned char rest = trigger ? 0x00 : 0x80;
    report[axis_bytes[axis]] = position == POSITION_MIN ? 0x00 : position == POSITION_MAX ? 0xFF : rest;
    /* The digital L2 and R2 bits follow the triggers, as on the real pad. */
    const unsigned char digital = axis == AXIS_LEFTTRIGGER ? 0x04 : 0x08;
    if (trigger) {
        report[6] = (unsigned char)(report[axis_bytes[axis]] ? report[6] | digital : report[6] & ~digital);
    }
    return send_report();
}

static int handle(const struct pad_command *command)
{
    switch (command->verb) {
    case VERB_PLUG:
        return device >= 0 || plug() < 0 ? -1 : 0;
    case VERB_UNPLUG:
        return unplug();
    case VERB_QUIT:
        return 0;
    case VERB_PRESS:
    case VERB_RELEASE:
        return device < 0 ? -1 : set_control(command->control, command->verb == VERB_PRESS);
    case VERB_AXIS:
        return device < 0 ? -1 : set_axis(command->axis, command->position);
    }
    return -1;
}

int main(void)
{
    char line[128];
    for (;;) {
        struct pollfd watched[2] = { { STDIN_FILENO, POLLIN, 0 }, { device, POLLIN, 0 } };
        int timeout_ms = -1;
        if (device >= 0) {
            const uint64_t now = monotonic_ns();
            timeout_ms = now >= next_report_ns ? 0 : (int)((next_report_ns - now) / 1000000u) + 1;
        }
        poll(watched, device >= 0 ? 2 : 1, timeout_ms);
        if (device >= 0 && (watched[1].revents & POLLIN)) {
            serve_device();
        }
        if (watched[0].revents & (POLLIN | POLLHUP)) {
            if (fill_command_lines() < 0) {
                unplug();
                return 0;
            }
            while (take_command_line(line, sizeof(line))) {
                struct pad_command command;
                if (parse_pad_command(line, &command) < 0) {
                    answer_error("unknown command");
                    continue;
                }
                if (handle(&command) < 0) {
                    answer_error("the device refused");
                    continue;
                }
                answer_ok();
                if (command.verb == VERB_QUIT) {
                    unplug();
                    return 0;
                }
            }
        }
        if (device >= 0 && monotonic_ns() >= next_report_ns) {
            send_report();
        }
    }
}
