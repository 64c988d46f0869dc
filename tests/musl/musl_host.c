/* A musl program that loads the musl build of libkiravel_gamepad.so the way
 * a JVM would (dlopen, symbols by name) and drives the whole input path
 * through a JNIEnv of its own: start and stop, then a pretend controller
 * plugged, pressed, moved and unplugged, with every record read back
 * through poll.
 *
 * usage: kiravel_musl_host <path of the musl libkiravel_gamepad.so>
 * Exits 0 when everything matched, 1 with a message on the first mismatch. */
#include <dlfcn.h>
#include <jni.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define RECORD_ADDED 1
#define RECORD_REMOVED 2
#define RECORD_BUTTON 3
#define RECORD_AXIS 4

/* Polls allowed while waiting for one record; poll pumps SDL itself, so the
 * pretend controller's records arrive within the first few. */
#define MAX_POLLS 200

#define PRETEND_VENDOR 0x045E
#define PRETEND_PRODUCT 0x028E
#define XBOX360_TYPE 2 /* SDL_GAMEPAD_TYPE_XBOX360 */
#define STICK_VALUE (-12345)

static void fail(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    fputs("kiravel_musl_host: ", stderr);
    vfprintf(stderr, format, args);
    fputc('\n', stderr);
    va_end(args);
    exit(1);
}

/* ---- A JNIEnv over plain memory ---------------------------------------- */

struct host_int_array {
    jsize length;
    jint ints[64];
};

#define MAX_STRINGS 16
#define MAX_STRING_BYTES 256
static char strings[MAX_STRINGS][MAX_STRING_BYTES];
static int string_count;
static int array_length_calls;

static void JNICALL forbidden_call(void)
{
    fail("the library called a JNIEnv function it must never use");
}

static jstring JNICALL host_new_string_utf(JNIEnv *env, const char *text)
{
    (void)env;
    if (!text) {
        fail("NewStringUTF(null)");
    }
    if (string_count == MAX_STRINGS || strlen(text) >= MAX_STRING_BYTES) {
        fail("NewStringUTF: more text than this host keeps");
    }
    strcpy(strings[string_count], text);
    return (jstring)strings[string_count++];
}

static jsize JNICALL host_get_array_length(JNIEnv *env, jarray array)
{
    (void)env;
    if (!array) {
        fail("GetArrayLength(null)");
    }
    array_length_calls++;
    return ((struct host_int_array *)array)->length;
}

static void JNICALL host_set_int_array_region(JNIEnv *env, jintArray array, jsize start, jsize length, const jint *values)
{
    (void)env;
    struct host_int_array *target = (struct host_int_array *)array;
    if (!target) {
        fail("SetIntArrayRegion(null)");
    }
    if (start < 0 || length != 4 || start % 4 != 0 || start + length > target->length) {
        fail("SetIntArrayRegion(start %d, length %d) on an array of %d", (int)start, (int)length, (int)target->length);
    }
    memcpy(&target->ints[start], values, (size_t)length * sizeof(jint));
}

static struct JNINativeInterface_ functions;
static JNIEnv env_storage;
static JNIEnv *env = &env_storage;

static void make_env(void)
{
    void **slots = (void **)&functions;
    for (size_t i = 0; i < sizeof(functions) / sizeof(void *); i++) {
        slots[i] = (void *)forbidden_call;
    }
    functions.NewStringUTF = host_new_string_utf;
    functions.GetArrayLength = host_get_array_length;
    functions.SetIntArrayRegion = host_set_int_array_region;
    env_storage = &functions;
}

/* ---- The library's entry points ----------------------------------------- */

static jstring (*start)(JNIEnv *, jclass);
static void (*stop)(JNIEnv *, jclass);
static jint (*poll)(JNIEnv *, jclass, jintArray);
static jstring (*name)(JNIEnv *, jclass, jint);
static jint (*pretend_plug)(JNIEnv *, jclass, jint, jint);
static jboolean (*pretend_button)(JNIEnv *, jclass, jint, jboolean);
static jboolean (*pretend_axis)(JNIEnv *, jclass, jint, jint);
static void (*pretend_unplug)(JNIEnv *, jclass);

static void *resolve(void *library, const char *method)
{
    char symbol[128];
    snprintf(symbol, sizeof(symbol), "Java_quorvane_Kiravel_gamepad_DesktopGamepads_%s", method);
    void *address = dlsym(library, symbol);
    if (!address) {
        fail("symbol %s not found: %s", symbol, dlerror());
    }
    return address;
}

static void load(const char *path)
{
    void *library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        fail("dlopen(%s) failed: %s", path, dlerror());
    }
    if (dlsym(library, "JNI_OnLoad")) {
        fail("the library exports JNI_OnLoad");
    }
    *(void **)&start = resolve(library, "start");
    *(void **)&stop = resolve(library, "stop");
    *(void **)&poll = resolve(library, "poll");
    *(void **)&name = resolve(library, "name");
    *(void **)&pretend_plug = resolve(library, "pretendPlug");
    *(void **)&pretend_button = resolve(library, "pretendButton");
    *(void **)&pretend_axis = resolve(library, "pretendAxis");
    *(void **)&pretend_unplug = resolve(library, "pretendUnplug");
}

/* ---- The story ------------------------------------------------------------ */

static void expect_started(const char *when)
{
    jstring error = start(env, NULL);
    if (error) {
        fail("start %s failed: \"%s\"", when, (const char *)error);
    }
}

static void print_record(const jint *r)
{
    fprintf(stderr, "  record (%d, %d, %d, %d)\n", (int)r[0], (int)r[1], (int)r[2], (int)r[3]);
}

/* Records taken by poll and not yet looked at. */
static jint pending[4 * 8];
static int pending_count;
static int pending_next;

/* Fills pending with one poll; checks poll's use of the array on the way. */
static void poll_once(void)
{
    struct host_int_array out;
    out.length = 4 * 8;
    memset(out.ints, 0x5A, sizeof(out.ints));
    const int calls_before = array_length_calls;
    const jint count = poll(env, NULL, (jintArray)&out);
    if (array_length_calls != calls_before + 1) {
        fail("poll read the array length %d times in one call", array_length_calls - calls_before);
    }
    if (count < 0 || count > 8) {
        fail("poll returned %d for room of 8 records", (int)count);
    }
    for (int i = 4 * count; i < out.length; i++) {
        if (out.ints[i] != 0x5A5A5A5A) {
            fail("poll wrote int %d past its %d records", i, (int)count);
        }
    }
    memcpy(pending, out.ints, (size_t)count * 4 * sizeof(jint));
    pending_count = count;
    pending_next = 0;
}

/* Takes records until one equal to wanted. Axis records may come first (SDL
 * reports axes it samples for the first time, and recentres them on
 * unplugging); anything else, or any record for another controller, is a
 * mismatch: only the pretend controller exists here. */
static void poll_until(const jint wanted[4], const char *what)
{
    for (int round = 0; round < MAX_POLLS; round++) {
        if (pending_next == pending_count) {
            poll_once();
        }
        while (pending_next < pending_count) {
            const jint *record = &pending[4 * pending_next++];
            if (memcmp(record, wanted, 4 * sizeof(jint)) == 0) {
                return;
            }
            if (record[0] != RECORD_AXIS || record[1] != wanted[1]) {
                print_record(record);
                fail("unexpected record while waiting for %s", what);
            }
        }
    }
    fail("no %s after %d polls", what, MAX_POLLS);
}

static void expect_quiet(const char *when)
{
    for (int round = 0; round < 3; round++) {
        if (pending_next == pending_count) {
            poll_once();
        }
        if (pending_next < pending_count) {
            print_record(&pending[4 * pending_next]);
            fail("a record %s, expected none", when);
        }
    }
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s <libkiravel_gamepad.so built for musl>\n", argv[0]);
        return 2;
    }
    make_env();
    load(argv[1]);

    expect_started("the first time");
    stop(env, NULL);
    expect_started("after stop");

    pretend_unplug(env, NULL); /* nothing plugged: does nothing */
    const jint id = pretend_plug(env, NULL, PRETEND_VENDOR, PRETEND_PRODUCT);
    if (id == 0) {
        fail("pretendPlug returned 0");
    }

    const jint added[4] = {RECORD_ADDED, id, (jint)(((unsigned)PRETEND_VENDOR << 16) | PRETEND_PRODUCT), XBOX360_TYPE};
    poll_until(added, "the added record");
    string_count = 0;
    jstring pad_name = name(env, NULL, id);
    if (!pad_name || strcmp((const char *)pad_name, "Pretend controller") != 0) {
        fail("name gave %s%s%s, expected \"Pretend controller\"", pad_name ? "\"" : "",
             pad_name ? (const char *)pad_name : "null", pad_name ? "\"" : "");
    }

    if (!pretend_button(env, NULL, 0, JNI_TRUE)) {
        fail("pretendButton(0, true) was refused");
    }
    const jint pressed[4] = {RECORD_BUTTON, id, 0, 1};
    poll_until(pressed, "the button-down record");

    if (!pretend_axis(env, NULL, 1, STICK_VALUE)) {
        fail("pretendAxis(1, %d) was refused", STICK_VALUE);
    }
    const jint moved[4] = {RECORD_AXIS, id, 1, STICK_VALUE};
    poll_until(moved, "the axis record");

    if (pretend_button(env, NULL, 26, JNI_TRUE) || pretend_axis(env, NULL, 6, 1)) {
        fail("button 26 or axis 6 was accepted");
    }

    pretend_unplug(env, NULL);
    const jint removed[4] = {RECORD_REMOVED, id, 0, 0};
    /* The held button is released ahead of the removal. */
    const jint released[4] = {RECORD_BUTTON, id, 0, 0};
    poll_until(released, "the release on unplugging");
    poll_until(removed, "the removed record");
    if (name(env, NULL, id)) {
        fail("name of an unplugged controller is not null");
    }
    if (pretend_button(env, NULL, 0, JNI_TRUE)) {
        fail("pretendButton with nothing plugged was accepted");
    }
    expect_quiet("after the removed record");

    stop(env, NULL);
    printf("musl host: start/stop and the pretend controller's whole path passed (controller %d)\n", (int)id);
    return 0;
}
