// A JNIEnv for driving the bridge's entry points without a JVM.
//
// It implements the three functions the bridge may call (NewStringUTF,
// GetArrayLength, SetIntArrayRegion) over plain memory and records every call;
// every other slot of the function table aborts the process with its name, so
// a call the bridge must never make cannot pass unnoticed.
#ifndef KIRAVEL_TESTS_RECORDING_JNI_ENV_H
#define KIRAVEL_TESTS_RECORDING_JNI_ENV_H

#include <jni.h>

#include <string>
#include <vector>

struct RecordedCall {
    enum Kind { NEW_STRING_UTF, GET_ARRAY_LENGTH, SET_INT_ARRAY_REGION } kind;
    jsize start;   // SetIntArrayRegion only
    jsize length;  // SetIntArrayRegion only
};

// An int[] as the bridge sees it: pass array() where Java passes an int[].
class FakeIntArray {
public:
    explicit FakeIntArray(jsize length, jint fill = 0) : ints(length, fill) {}
    jintArray array() { return reinterpret_cast<jintArray>(this); }
    std::vector<jint> ints;
};

class RecordingJniEnv {
public:
    RecordingJniEnv();
    RecordingJniEnv(const RecordingJniEnv &) = delete;
    RecordingJniEnv &operator=(const RecordingJniEnv &) = delete;

    JNIEnv *env() { return &holder_.env; }

    // The text of a string made by NewStringUTF; the string must be non-null.
    const std::string &text(jstring string) const;

    std::vector<RecordedCall> calls;
    std::vector<std::string> strings;
    // Calls that a JVM would have answered with an exception (out-of-range
    // region, null array); the bridge must never make one.
    std::vector<std::string> faults;

    void clear() { calls.clear(); strings.clear(); faults.clear(); }
    size_t count(RecordedCall::Kind kind) const;

private:
    static RecordingJniEnv *self(JNIEnv *env);
    static jstring JNICALL new_string_utf(JNIEnv *env, const char *text);
    static jsize JNICALL get_array_length(JNIEnv *env, jarray array);
    static void JNICALL set_int_array_region(JNIEnv *env, jintArray array, jsize start, jsize length, const jint *values);

    // The JNIEnv handed to the bridge, with the way back to its recorder.
    struct Holder {
        JNIEnv env;
        RecordingJniEnv *owner;
    } holder_;
    JNINativeInterface_ functions_;
};

#endif
