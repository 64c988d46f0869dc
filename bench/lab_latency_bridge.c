/* The bridge as the source of the lab's latency figure from C: the shipped
 * shared object loaded with dlopen, as a JVM loads it, and its start, poll
 * and stop called through a JNIEnv over plain memory, as the musl host
 * program does. */
#include <dlfcn.h>
#include <jni.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "lab_latency.h"

struct int_array {
    jsize length;
    jint ints[LATENCY_ROOM * 4];
};

static char error_text[512];

/* Any call the bridge must never make ends the run. */
static void JNICALL forbidden_call(void)
{
    fputs("lab_latency_bridge: the bridge called a JNIEnv function it must never use\n", stderr);
    abort();
}

static jstring JNICALL new_string_utf(JNIEnv *env, const char *text)
{
    (void)env;
    snprintf(error_text, sizeof(error_text), "%s", text);
    return (jstring)error_text;
}

static jsize JNICALL get_array_length(JNIEnv *env, jarray array)
{
    (void)env;
    return ((struct int_array *)array)->length;
}

static void JNICALL set_int_array_region(JNIEnv *env, jintArray array, jsize start, jsize length, const jint *values)
{
    (void)env;
    memcpy(&((struct int_array *)array)->ints[start], values, (size_t)length * sizeof(jint));
}

static struct JNINativeInterface_ functions;
static JNIEnv env_storage;
static JNIEnv *env = &env_storage;

static jstring (*bridge_start)(JNIEnv *, jclass);
static void (*bridge_stop)(JNIEnv *, jclass);
static jint (*bridge_poll)(JNIEnv *, jclass, jintArray);

static struct int_array array;

static int resolve(void *library, const char *method, void **address)
{
    char symbol[128];
    snprintf(symbol, sizeof(symbol), "Java_quorvane_Kiravel_gamepad_DesktopGamepads_%s", method);
    *address = dlsym(library, symbol);
    return *address != NULL;
}

static const char *start(const char *library)
{
    void **slots = (void **)&functions;
    for (size_t i = 0; i < sizeof(functions) / sizeof(void *); i++) {
        slots[i] = (void *)forbidden_call;
    }
    functions.NewStringUTF = new_string_utf;
    functions.GetArrayLength = get_array_length;
    functions.SetIntArrayRegion = set_int_array_region;
    env_storage = &functions;

    void *handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        return dlerror();
    }
    if (!resolve(handle, "start", (void **)&bridge_start) || !resolve(handle, "stop", (void **)&bridge_stop) ||
        !resolve(handle, "poll", (void **)&bridge_poll)) {
        return "the library lacks an entry point";
    }
    return bridge_start(env, NULL) ? error_text : NULL;
}

static int poll_records(int *records, int room)
{
    array.length = room * 4;
    const int count = bridge_poll(env, NULL, (jintArray)&array);
    memcpy(records, array.ints, (size_t)count * 4 * sizeof(int));
    return count;
}

static void stop(void)
{
    bridge_stop(env, NULL);
}

const struct latency_source bridge_source = { start, poll_records, stop };
