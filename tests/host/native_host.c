/* A C program that loads a shipped native the way a JVM would (by path,
 * then its entry points by name) and drives the whole input path through a
 * JNIEnv of its own: start and stop cycles, a pretend controller plugged,
 * pressed, moved and unplugged with every record read back through poll,
 * the controller names, and a 17th controller while 16 are open.
 *
 * One source, two programs with the same expectations: the musl one loads
 * the musl libkiravel_gamepad.so with dlopen (as a JVM on a musl system
 * would), the Windows one kiravel_gamepad.dll with LoadLibraryA.
 *
 * usage: kiravel_<musl|windows>_host <path of the native>
 * Exits 0 when everything matched, 1 with a message on the first mismatch. */
#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif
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
    fputs("kiravel host: ", stderr);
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

#ifdef _WIN32
typedef HMODULE library_handle;

static library_handle open_library(const char *path)
{
    library_handle library = LoadLibraryA(path);
    if (!library) {
        fail("LoadLibraryA(%s) failed: error %lu", path, (unsigned long)GetLastError());
    }
    return library;
}

static void *find_symbol(library_handle library, const char *symbol)
{
    return (void *)GetProcAddress(library, symbol);
}

static const char *symbol_error(void)
{
    static char text[32];
    snprintf(text, sizeof(text), "error %lu", (unsigned long)GetLastError());
    return text;
}
#else
typedef void *library_handle;

static library_handle open_library(const char *path)
{
    library_handle library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        fail("dlopen(%s) failed: %s", path, dlerror());
    }
    return library;
}

static void *find_symbol(library_handle library, const char *symbol)
{
    return dlsym(library, symbol);
}

static const char *symbol_error(void)
{
    return dlerror();
}
#endif

static void *resolve(library_handle library, const char *method)
{
    char symbol[128];
    snprintf(symbol, sizeof(symbol), "Java_quorvane_Kiravel_gamepad_DesktopGamepads_%s", method);
    void *address = find_symbol(library, symbol);
    if (!address) {
        fail("symbol %s not found: %s", symbol, symbol_error());
    }
    return address;
}

static void load(const char *path)
{
    library_handle library = open_library(path);
    if (find_symbol(library, "JNI_OnLoad")) {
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

/* MAX_OPEN_GAMEPADS of the bridge: one more controller than this gets no
 * record until it leaves. */
#define OPEN_GAMEPADS 16
/* An ID that no controller of this run gets: SDL counts IDs up from 1. */
#define NEVER_REPORTED_ID 0x7FFFFFFF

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

/* The pretend controllers reported added since the last start (the one of
 * the single story and 16 more): SDL may report axes of any of them. */
static jint plugged_ids[1 + OPEN_GAMEPADS];
static int plugged_count;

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

/* An axis record of a pretend controller that was reported added: SDL
 * reports axes it samples for the first time, and recentres them on
 * unplugging, so these may come between the records a step waits for. */
static int is_stray_axis(const jint *record, jint except)
{
    if (record[0] != RECORD_AXIS || record[1] == except) {
        return record[0] == RECORD_AXIS;
    }
    for (int i = 0; i < plugged_count; i++) {
        if (plugged_ids[i] == record[1]) {
            return 1;
        }
    }
    return 0;
}

/* Takes records until one equal to wanted. Anything but an axis record of a
 * pretend controller on the way is a mismatch: only the pretend controllers
 * exist here. */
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
            if (!is_stray_axis(record, wanted[1])) {
                print_record(record);
                fail("unexpected record while waiting for %s", what);
            }
        }
    }
    fail("no %s after %d polls", what, MAX_POLLS);
}

/* A few polls bring no record at all, or (when only strays are allowed) no
 * record but axis records of the pretend controllers reported added. */
static void expect_no_records(int allow_strays, const char *when)
{
    for (int round = 0; round < 3; round++) {
        if (pending_next == pending_count) {
            poll_once();
        }
        while (pending_next < pending_count) {
            const jint *record = &pending[4 * pending_next++];
            if (!allow_strays || !is_stray_axis(record, 0)) {
                print_record(record);
                fail("a record %s, expected none", when);
            }
        }
    }
}

static void expect_name(jint id, const char *wanted, const char *which)
{
    string_count = 0;
    jstring got = name(env, NULL, id);
    if (!wanted && !got) {
        return;
    }
    if (!wanted || !got || strcmp((const char *)got, wanted) != 0) {
        fail("name of %s (ID %d) gave %s%s%s, expected %s%s%s", which, (int)id, got ? "\"" : "",
             got ? (const char *)got : "null", got ? "\"" : "", wanted ? "\"" : "", wanted ? wanted : "null",
             wanted ? "\"" : "");
    }
}

/* Plugs a pretend controller; with announced, polls until its added record. */
static jint plug(int announced)
{
    const jint id = pretend_plug(env, NULL, PRETEND_VENDOR, PRETEND_PRODUCT);
    if (id == 0) {
        fail("pretendPlug returned 0 for controller %d", plugged_count + 1);
    }
    for (int i = 0; i < plugged_count; i++) {
        if (plugged_ids[i] == id) {
            fail("pretendPlug gave ID %d twice", (int)id);
        }
    }
    if (announced) {
        if (plugged_count == (int)(sizeof(plugged_ids) / sizeof(plugged_ids[0]))) {
            fail("more controllers announced than this host keeps");
        }
        const jint added[4] = {RECORD_ADDED, id, (jint)(((unsigned)PRETEND_VENDOR << 16) | PRETEND_PRODUCT),
                               XBOX360_TYPE};
        poll_until(added, "the added record");
        plugged_ids[plugged_count++] = id;
    }
    return id;
}

/* start and stop, over and over, and every ID named null in between. */
static void start_stop_cycles(void)
{
    for (int cycle = 0; cycle < 3; cycle++) {
        expect_started(cycle == 0 ? "the first time" : "after stop");
        expect_name(0, NULL, "ID 0");
        expect_name(NEVER_REPORTED_ID, NULL, "an ID never reported");
        stop(env, NULL);
    }
    expect_started("after the cycles");
    plugged_count = 0;
}

/* One pretend controller's whole path: plugged, pressed, moved, unplugged. */
static jint one_controller(void)
{
    pretend_unplug(env, NULL); /* nothing plugged: does nothing */
    const jint id = plug(1);
    expect_name(id, "Pretend controller", "the pretend controller");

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
    if (!pretend_axis(env, NULL, 0, -32768)) {
        fail("pretendAxis(0, -32768) was refused");
    }
    const jint lowest[4] = {RECORD_AXIS, id, 0, -32768};
    poll_until(lowest, "the axis record at -32768");

    if (pretend_button(env, NULL, 26, JNI_TRUE) || pretend_axis(env, NULL, 6, 1)) {
        fail("button 26 or axis 6 was accepted");
    }

    pretend_unplug(env, NULL);
    /* The held button is released ahead of the removal. */
    const jint released[4] = {RECORD_BUTTON, id, 0, 0};
    const jint removed[4] = {RECORD_REMOVED, id, 0, 0};
    poll_until(released, "the release on unplugging");
    poll_until(removed, "the removed record");
    expect_name(id, NULL, "an unplugged controller");
    if (pretend_button(env, NULL, 0, JNI_TRUE)) {
        fail("pretendButton with nothing plugged was accepted");
    }
    pretend_unplug(env, NULL); /* a second unplug does nothing */
    expect_no_records(1, "after the removed record");
    return id;
}

/* Sixteen controllers fill the bridge's table; the 17th gets no record and
 * no name while it is there, and a removed record when it leaves. Returns
 * the first controller's ID. */
static jint seventeen_controllers(void)
{
    jint first = 0;
    for (int i = 0; i < OPEN_GAMEPADS; i++) {
        const jint id = plug(1);
        expect_name(id, "Pretend controller", "one of 16 controllers");
        if (i == 0) {
            first = id;
        }
    }
    const jint extra = plug(0);
    expect_no_records(1, "for a 17th controller");
    expect_name(extra, NULL, "the 17th controller");
    expect_name(first, "Pretend controller", "the first of 16 controllers");

    /* The 17th is the one driven, and nothing of its buttons reaches poll. */
    pretend_button(env, NULL, 0, JNI_TRUE);
    pretend_unplug(env, NULL);
    const jint removed[4] = {RECORD_REMOVED, extra, 0, 0};
    poll_until(removed, "the 17th controller's removed record");
    expect_no_records(1, "after the 17th controller's removed record");
    return first;
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s <the native library>\n", argv[0]);
        return 2;
    }
    make_env();
    load(argv[1]);

    start_stop_cycles();
    const jint single = one_controller();
    const jint first = seventeen_controllers();

    /* stop closes the 16 and SDL_Quit releases them: nothing of them is
     * named, and nothing is announced after a restart. */
    stop(env, NULL);
    expect_name(first, NULL, "a controller after stop");
    expect_started("after the 17 controllers");
    plugged_count = 0;
    expect_name(first, NULL, "a controller of the last start");
    expect_no_records(0, "after a restart");
    stop(env, NULL);
    printf("host: start/stop cycles, the pretend controller's whole path (controller %d), names and a 17th"
           " controller passed\n", (int)single);
    return 0;
}
