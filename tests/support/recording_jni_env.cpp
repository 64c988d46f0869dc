/*
 * Builds a JNI function table in which every slot first points at an aborting trap, then replaces
 * three slots with recorders. Those recorders get only a JNIEnv pointer, so they find their object
 * through the holder around it, log the call and then check its arguments. Bad arguments are added
 * to the faults list and the call returns without touching memory, so a test can inspect them
 * afterwards.
 */
#include "recording_jni_env.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

// One trap per table slot, so the abort message names the forbidden call.
template <size_t Slot>
void JNICALL trap()
{
    std::fprintf(stderr, "RecordingJniEnv: the bridge called JNIEnv function slot %zu, which it must never use\n", Slot);
    std::abort();
}

// Expands to one assignment per index: table[0] gets trap<0>, table[1] gets trap<1> and so on.
// Each slot needs its own instantiation because a trap knows its number only from the template
// argument.
template <size_t... Slots>
void fill_traps(void **table, std::index_sequence<Slots...>)
{
    ((table[Slots] = reinterpret_cast<void *>(&trap<Slots>)), ...);
}

// The table is treated as a plain array of pointers, so its size divided by a pointer's size is
// the number of slots, reserved ones included.
constexpr size_t kSlots = sizeof(JNINativeInterface_) / sizeof(void *);

}  // namespace

RecordingJniEnv::RecordingJniEnv()
{
    // The traps must go in first; filling them later would overwrite the three working functions.
    // The holder keeps pointers into this object, so it must stay at one address.
    fill_traps(reinterpret_cast<void **>(&functions_), std::make_index_sequence<kSlots>{});
    functions_.NewStringUTF = &new_string_utf;
    functions_.GetArrayLength = &get_array_length;
    functions_.SetIntArrayRegion = &set_int_array_region;
    holder_.env.functions = &functions_;
    holder_.owner = this;
}

RecordingJniEnv *RecordingJniEnv::self(JNIEnv *env)
{
    static_assert(offsetof(Holder, env) == 0, "the JNIEnv must start its holder");
    return reinterpret_cast<Holder *>(env)->owner;
}

// A jstring here is no pointer but a position in strings plus one: the first string is handle 1,
// which keeps 0 free for null. clear() restarts the numbering, so older handles must not be used
// after it. The returned reference may dangle once another string is made.
const std::string &RecordingJniEnv::text(jstring string) const
{
    const size_t index = reinterpret_cast<size_t>(string) - 1;
    if (string == nullptr || index >= strings.size()) {
        std::fprintf(stderr, "RecordingJniEnv: not a string made here\n");
        std::abort();
    }
    return strings[index];
}

size_t RecordingJniEnv::count(RecordedCall::Kind kind) const
{
    size_t n = 0;
    for (const RecordedCall &call : calls) {
        n += call.kind == kind;
    }
    return n;
}

jstring JNICALL RecordingJniEnv::new_string_utf(JNIEnv *env, const char *text)
{
    RecordingJniEnv *me = self(env);
    // Logged before the null check, so count() includes faulty calls too.
    me->calls.push_back({RecordedCall::NEW_STRING_UTF, 0, 0});
    if (text == nullptr) {
        me->faults.push_back("NewStringUTF(null)");
        return nullptr;
    }
    me->strings.emplace_back(text);
    return reinterpret_cast<jstring>(me->strings.size());
}

jsize JNICALL RecordingJniEnv::get_array_length(JNIEnv *env, jarray array)
{
    RecordingJniEnv *me = self(env);
    me->calls.push_back({RecordedCall::GET_ARRAY_LENGTH, 0, 0});
    if (array == nullptr) {
        me->faults.push_back("GetArrayLength(null)");
        return 0;
    }
    return static_cast<jsize>(reinterpret_cast<FakeIntArray *>(array)->ints.size());
}

void JNICALL RecordingJniEnv::set_int_array_region(JNIEnv *env, jintArray array, jsize start, jsize length, const jint *values)
{
    RecordingJniEnv *me = self(env);
    me->calls.push_back({RecordedCall::SET_INT_ARRAY_REGION, start, length});
    if (array == nullptr) {
        me->faults.push_back("SetIntArrayRegion(null)");
        return;
    }
    std::vector<jint> &ints = reinterpret_cast<FakeIntArray *>(array)->ints;
    // Negative values are ruled out before the casts, which would turn them into huge sizes, and
    // adding as size_t keeps the sum from overflowing jsize. With 4 elements, start 2 and length 3
    // give 5 > 4, a fault that writes nothing; start 4 with length 0 passes.
    if (start < 0 || length < 0 || static_cast<size_t>(start) + static_cast<size_t>(length) > ints.size()) {
        me->faults.push_back("SetIntArrayRegion out of range: start " + std::to_string(start) + " length " +
                             std::to_string(length) + " of " + std::to_string(ints.size()));
        return;
    }
    for (jsize i = 0; i < length; i++) {
        ints[static_cast<size_t>(start + i)] = values[i];
    }
}
