// Shared fixture for the bridge's C++ suites: virtual gamepads attached
// straight through SDL, the entry points driven through a RecordingJniEnv,
// and poll's JNI usage checked on every call.
//
// Every test ends with the bridge stopped, so each one starts from a fresh
// SDL whatever the previous one did.
#ifndef KIRAVEL_TESTS_BRIDGE_FIXTURE_H
#define KIRAVEL_TESTS_BRIDGE_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "bridge_state.h"
#include "quorvane_Kiravel_gamepad_DesktopGamepads.h"
#include "recording_jni_env.h"
#include "virtual_gamepad.h"

struct Record {
    jint kind;
    jint id;
    jint first;
    jint second;
    bool operator==(const Record &other) const
    {
        return kind == other.kind && id == other.id && first == other.first && second == other.second;
    }
};

inline std::ostream &operator<<(std::ostream &out, const Record &r)
{
    return out << "(" << r.kind << ", " << r.id << ", " << r.first << ", " << r.second << ")";
}

// The first data word of an added record, built the way Java unpacks it.
inline jint vendor_product_word(Uint16 vendor, Uint16 product)
{
    return static_cast<jint>((static_cast<uint32_t>(vendor) << 16) | product);
}

inline Record added(SDL_JoystickID id, Uint16 vendor, Uint16 product, SDL_GamepadType type)
{
    return {RECORD_ADDED, static_cast<jint>(id), vendor_product_word(vendor, product), static_cast<jint>(type)};
}

inline Record removed(SDL_JoystickID id)
{
    return {RECORD_REMOVED, static_cast<jint>(id), 0, 0};
}

inline Record button(SDL_JoystickID id, int number, bool down)
{
    return {RECORD_BUTTON, static_cast<jint>(id), number, down ? 1 : 0};
}

inline Record axis(SDL_JoystickID id, int number, jint value)
{
    return {RECORD_AXIS, static_cast<jint>(id), number, value};
}

// Records of one kind for one controller, in arrival order.
inline std::vector<Record> only(const std::vector<Record> &records, jint kind, SDL_JoystickID id)
{
    std::vector<Record> result;
    for (const Record &r : records) {
        if (r.kind == kind && r.id == static_cast<jint>(id)) {
            result.push_back(r);
        }
    }
    return result;
}

// Values reported for one axis of one controller, in arrival order.
inline std::vector<jint> axis_values(const std::vector<Record> &records, SDL_JoystickID id, int axis)
{
    std::vector<jint> values;
    for (const Record &r : only(records, RECORD_AXIS, id)) {
        if (r.first == axis) {
            values.push_back(r.second);
        }
    }
    return values;
}

inline int open_slots_holding(SDL_JoystickID id)
{
    int slots = 0;
    for (SDL_Gamepad *gamepad : open_gamepads) {
        slots += gamepad != nullptr && SDL_GetGamepadID(gamepad) == id;
    }
    return slots;
}

// A pair SDL knows nothing about: it gives the standard gamepad type.
constexpr Uint16 TEST_VENDOR = 0x1234;
constexpr Uint16 TEST_PRODUCT = 0x5678;

class GamepadFixture : public ::testing::Test {
protected:
    void TearDown() override
    {
        stop();
        EXPECT_TRUE(jni.faults.empty()) << "first fault: " << (jni.faults.empty() ? "" : jni.faults.front());
    }

    jstring start() { return Java_quorvane_Kiravel_gamepad_DesktopGamepads_start(jni.env(), nullptr); }
    // The test's own joystick handles go first: SDL_Quit frees them.
    void stop()
    {
        for (SDL_Joystick *joystick : joysticks_) {
            SDL_CloseJoystick(joystick);
        }
        joysticks_.clear();
        Java_quorvane_Kiravel_gamepad_DesktopGamepads_stop(jni.env(), nullptr);
    }
    jstring name(SDL_JoystickID id)
    {
        return Java_quorvane_Kiravel_gamepad_DesktopGamepads_name(jni.env(), nullptr, static_cast<jint>(id));
    }

    // Attaches a gamepad-type virtual joystick with every gamepad axis and
    // button, as a real pad would appear; name may be null.
    SDL_JoystickID attach_pad(Uint16 vendor = TEST_VENDOR, Uint16 product = TEST_PRODUCT,
                              const char *pad_name = "Test pad")
    {
        const SDL_JoystickID id = attach_virtual_gamepad(vendor, product, pad_name);
        EXPECT_NE(id, 0u) << SDL_GetError();
        return id;
    }

    // A joystick handle for setting the virtual pad's buttons and axes;
    // closed by stop().
    SDL_Joystick *drive(SDL_JoystickID id)
    {
        SDL_Joystick *joystick = SDL_OpenJoystick(id);
        EXPECT_NE(joystick, nullptr) << SDL_GetError();
        joysticks_.push_back(joystick);
        return joystick;
    }

    // One poll into array; checks that the bridge read the length once and
    // wrote each record with one SetIntArrayRegion(4i, 4), in order.
    jint poll_into(FakeIntArray &array)
    {
        jni.calls.clear();
        const jint count = Java_quorvane_Kiravel_gamepad_DesktopGamepads_poll(jni.env(), nullptr, array.array());
        const jsize length = static_cast<jsize>(array.ints.size());
        EXPECT_GE(count, 0);
        EXPECT_LE(count, length / 4);
        EXPECT_EQ(jni.calls.size(), static_cast<size_t>(count) + 1) << "JNI calls made by one poll";
        if (!jni.calls.empty()) {
            EXPECT_EQ(jni.calls[0].kind, RecordedCall::GET_ARRAY_LENGTH);
        }
        for (size_t i = 1; i < jni.calls.size(); i++) {
            EXPECT_EQ(jni.calls[i].kind, RecordedCall::SET_INT_ARRAY_REGION);
            EXPECT_EQ(jni.calls[i].start, static_cast<jsize>(4 * (i - 1)));
            EXPECT_EQ(jni.calls[i].length, 4);
        }
        return count;
    }

    std::vector<Record> poll_once(jsize length)
    {
        FakeIntArray array(length);
        const jint count = poll_into(array);
        std::vector<Record> records;
        for (jint i = 0; i < count && 4 * i + 3 < length; i++) {
            records.push_back({array.ints[4 * i], array.ints[4 * i + 1], array.ints[4 * i + 2], array.ints[4 * i + 3]});
        }
        return records;
    }

    // Polls until a poll finds nothing; the array is small enough that a
    // busy queue takes several calls.
    std::vector<Record> poll_until_quiet()
    {
        std::vector<Record> records;
        for (int round = 0; round < 1000; round++) {
            const std::vector<Record> batch = poll_once(4 * 8);
            if (batch.empty()) {
                return records;
            }
            records.insert(records.end(), batch.begin(), batch.end());
        }
        ADD_FAILURE() << "poll never ran dry";
        return records;
    }

    // Polls with room for one record until two polls in a row find none:
    // one empty poll may only mark the end of one of SDL's reading rounds.
    std::vector<Record> poll_one_at_a_time()
    {
        std::vector<Record> records;
        int empty = 0;
        for (int round = 0; round < 1000 && empty < 2; round++) {
            const std::vector<Record> one = poll_once(4);
            EXPECT_LE(one.size(), 1u);
            empty = one.empty() ? empty + 1 : 0;
            records.insert(records.end(), one.begin(), one.end());
        }
        EXPECT_EQ(empty, 2) << "poll never ran dry";
        return records;
    }

    RecordingJniEnv jni;

private:
    std::vector<SDL_Joystick *> joysticks_;
};

// The usual case: the bridge started in SetUp.
class BridgeTest : public GamepadFixture {
protected:
    void SetUp() override { ASSERT_EQ(start(), nullptr); }
};

#endif
