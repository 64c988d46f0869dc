#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "bridge_fixture.h"
#include "sdl_facts.h"

namespace {

class Pretend : public BridgeTest {
protected:
    jint plug(jint vendor, jint product)
    {
        return Java_quorvane_Kiravel_gamepad_DesktopGamepads_pretendPlug(jni.env(), nullptr, vendor, product);
    }
    jboolean press(jint number, jboolean down)
    {
        return Java_quorvane_Kiravel_gamepad_DesktopGamepads_pretendButton(jni.env(), nullptr, number, down);
    }
    jboolean move(jint axis, jint value)
    {
        return Java_quorvane_Kiravel_gamepad_DesktopGamepads_pretendAxis(jni.env(), nullptr, axis, value);
    }
    void unplug() { Java_quorvane_Kiravel_gamepad_DesktopGamepads_pretendUnplug(jni.env(), nullptr); }

    // Plugs a pad and takes its added record.
    SDL_JoystickID plugged()
    {
        const jint id = plug(TEST_VENDOR, TEST_PRODUCT);
        EXPECT_NE(id, 0);
        const SDL_JoystickID pad = static_cast<SDL_JoystickID>(id);
        EXPECT_EQ(poll_until_quiet(), std::vector<Record>({added(pad, TEST_VENDOR, TEST_PRODUCT, SDL_GAMEPAD_TYPE_STANDARD)}));
        return pad;
    }
};

struct TypeCase {
    jint vendor;
    jint product;
    SDL_GamepadType type;
};

std::ostream &operator<<(std::ostream &out, const TypeCase &c)
{
    return out << std::hex << c.vendor << ":" << c.product << std::dec << " type " << c.type;
}

class PretendType : public Pretend, public ::testing::WithParamInterface<TypeCase> {};

// The facts table was chosen by the headers; the SDL linked must be the same.
TEST(SdlFacts, AreThoseOfTheLinkedSdl)
{
    EXPECT_EQ(SDL_GetVersion(), SDL_VERSION);
}

// Arguments above 0xFFFF reach SDL as their low 16 bits, so the type SDL
// derives is that of the cut pair.
TEST_P(PretendType, AddedRecordCarriesTheCutPairAndSdlsType)
{
    const TypeCase c = GetParam();
    const jint id = plug(c.vendor, c.product);
    ASSERT_NE(id, 0);
    const SDL_JoystickID pad = static_cast<SDL_JoystickID>(id);
    EXPECT_EQ(poll_until_quiet(), std::vector<Record>({added(pad, c.vendor & 0xFFFF, c.product & 0xFFFF, c.type)}));
    ASSERT_NE(name(pad), nullptr);
    EXPECT_EQ(jni.text(name(pad)), "Pretend controller");
}

INSTANTIATE_TEST_SUITE_P(Pairs, PretendType,
                         ::testing::Values(TypeCase{0x045E, 0x028E, SDL_GAMEPAD_TYPE_XBOX360},
                                           TypeCase{0x045E, 0x02EA, SDL_GAMEPAD_TYPE_XBOXONE},
                                           TypeCase{0x054C, 0x09CC, SDL_GAMEPAD_TYPE_PS4},
                                           TypeCase{0x057E, 0x2009, SDL_GAMEPAD_TYPE_NINTENDO_SWITCH_PRO},
                                           TypeCase{0x057E, 0x0337, sdl_facts::GAMECUBE_TYPE},
                                           TypeCase{0x057E, 0x2073, sdl_facts::GAMECUBE_TYPE},
                                           TypeCase{0x1234, 0x5678, SDL_GAMEPAD_TYPE_STANDARD},
                                           TypeCase{0xF00D, 0xBEEF, SDL_GAMEPAD_TYPE_STANDARD},
                                           TypeCase{0x3045E, static_cast<jint>(0xABCD028E), SDL_GAMEPAD_TYPE_XBOX360},
                                           TypeCase{-0xFAB4, 0x7FFF09CC, SDL_GAMEPAD_TYPE_PS4}));

TEST_F(Pretend, ButtonsComeBackWithSdlsNumbering)
{
    const SDL_JoystickID pad = plugged();
    EXPECT_TRUE(press(SDL_GAMEPAD_BUTTON_SOUTH, JNI_TRUE));
    EXPECT_EQ(poll_until_quiet(), std::vector<Record>({button(pad, SDL_GAMEPAD_BUTTON_SOUTH, true)}));
    EXPECT_TRUE(press(SDL_GAMEPAD_BUTTON_SOUTH, JNI_FALSE));
    EXPECT_EQ(poll_until_quiet(), std::vector<Record>({button(pad, SDL_GAMEPAD_BUTTON_SOUTH, false)}));

    // Pressed means exactly JNI_TRUE; any other value releases.
    EXPECT_TRUE(press(SDL_GAMEPAD_BUTTON_DPAD_RIGHT, JNI_TRUE));
    EXPECT_EQ(poll_until_quiet(), std::vector<Record>({button(pad, SDL_GAMEPAD_BUTTON_DPAD_RIGHT, true)}));
    EXPECT_TRUE(press(SDL_GAMEPAD_BUTTON_DPAD_RIGHT, 2));
    EXPECT_EQ(poll_until_quiet(), std::vector<Record>({button(pad, SDL_GAMEPAD_BUTTON_DPAD_RIGHT, false)}));
}

struct AxisCase {
    jint value;
    jint arrives;
};

std::ostream &operator<<(std::ostream &out, const AxisCase &c)
{
    return out << c.value << " arrives as " << c.arrives;
}

class PretendAxis : public Pretend, public ::testing::WithParamInterface<AxisCase> {};

// The pad starts at rest as SDL sees it, so even the first move reports
// that one axis and nothing else, as a real pad's would.
TEST_P(PretendAxis, ValueIsCutToSigned16Bits)
{
    const SDL_JoystickID pad = plugged();
    EXPECT_TRUE(move(SDL_GAMEPAD_AXIS_LEFTY, GetParam().value));
    EXPECT_EQ(poll_until_quiet(), std::vector<Record>({axis(pad, SDL_GAMEPAD_AXIS_LEFTY, GetParam().arrives)}));
}

INSTANTIATE_TEST_SUITE_P(Values, PretendAxis,
                         ::testing::Values(AxisCase{-32768, -32768}, AxisCase{32767, 32767}, AxisCase{32768, -32768},
                                           AxisCase{65535, -1}, AxisCase{-32769, 32767}, AxisCase{0x12345, 0x2345},
                                           AxisCase{-0x10001, -1}));

// pretendAxis takes the joystick's raw range on a trigger too: its bottom,
// where the pad starts, reads 0 and its top 32767.
TEST_F(Pretend, TriggersArriveInTheGamepadRange)
{
    const SDL_JoystickID pad = plugged();
    EXPECT_TRUE(move(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 32767));
    EXPECT_EQ(poll_until_quiet(), std::vector<Record>({axis(pad, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 32767)}));
    EXPECT_TRUE(move(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, -32768));
    EXPECT_EQ(poll_until_quiet(), std::vector<Record>({axis(pad, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 0)}));
}

// Unplugging reports each control away from rest once, at rest (in no
// promised order), then the removal: no earlier position comes back.
TEST_F(Pretend, UnplugReportsOnlyRestValuesThenTheRemoval)
{
    const SDL_JoystickID pad = plugged();
    EXPECT_TRUE(move(SDL_GAMEPAD_AXIS_LEFTX, -32768));
    EXPECT_TRUE(move(SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 20000));
    EXPECT_TRUE(press(SDL_GAMEPAD_BUTTON_NORTH, JNI_TRUE));
    EXPECT_TRUE(move(SDL_GAMEPAD_AXIS_RIGHTY, 1234));
    poll_until_quiet();
    EXPECT_TRUE(move(SDL_GAMEPAD_AXIS_LEFTX, 3000));
    EXPECT_TRUE(move(SDL_GAMEPAD_AXIS_RIGHTY, 0));
    EXPECT_EQ(poll_until_quiet(), std::vector<Record>({axis(pad, SDL_GAMEPAD_AXIS_LEFTX, 3000),
                                                       axis(pad, SDL_GAMEPAD_AXIS_RIGHTY, 0)}));

    unplug();
    std::vector<Record> records = poll_until_quiet();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back(), removed(pad));
    records.pop_back();
    const std::vector<Record> at_rest = {axis(pad, SDL_GAMEPAD_AXIS_LEFTX, 0),
                                         axis(pad, SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 0),
                                         button(pad, SDL_GAMEPAD_BUTTON_NORTH, false)};
    EXPECT_EQ(records.size(), at_rest.size()) << "one rest record for each control away from rest";
    for (const Record &r : at_rest) {
        EXPECT_EQ(std::count(records.begin(), records.end(), r), 1) << r;
    }
    // Neither pretendUnplug nor poll keeps a handle on the pad it let go.
    EXPECT_EQ(SDL_GetJoystickFromID(pad), nullptr) << "SDL still holds an open joystick for the unplugged pad";
}

// One control set between pretendPlug and the first poll, with no poll
// between them: it shows right after the added record, and letting go
// gives the one rest record a real pad gives.
struct HeldCase {
    const char *what;
    bool is_button;
    int number;
    jint held;      // the value pretendAxis is given (buttons: ignored)
    jint reported;  // what the record carries
    jint rest;      // the value pretendAxis is given to let go
    jint let_go;    // what the record of letting go carries
};

std::ostream &operator<<(std::ostream &out, const HeldCase &c)
{
    return out << c.what;
}

class PretendHeldAtArrival : public Pretend, public ::testing::WithParamInterface<HeldCase> {
protected:
    void hold(const HeldCase &c, bool held)
    {
        if (c.is_button) {
            EXPECT_TRUE(press(c.number, held ? JNI_TRUE : JNI_FALSE));
        } else {
            EXPECT_TRUE(move(c.number, held ? c.held : c.rest));
        }
    }
    Record record(SDL_JoystickID pad, const HeldCase &c, bool held)
    {
        if (c.is_button) {
            return button(pad, c.number, held);
        }
        return axis(pad, c.number, held ? c.reported : c.let_go);
    }
};

TEST_P(PretendHeldAtArrival, ShowsAfterTheAddedRecordAndLetsGoOnce)
{
    const HeldCase c = GetParam();
    const jint id = plug(TEST_VENDOR, TEST_PRODUCT);
    ASSERT_NE(id, 0);
    const SDL_JoystickID pad = static_cast<SDL_JoystickID>(id);
    hold(c, true);
    EXPECT_EQ(poll_until_quiet(), std::vector<Record>({added(pad, TEST_VENDOR, TEST_PRODUCT, SDL_GAMEPAD_TYPE_STANDARD),
                                                       record(pad, c, true)}));
    hold(c, false);
    EXPECT_EQ(poll_until_quiet(), std::vector<Record>({record(pad, c, false)}));
    hold(c, true);
    EXPECT_EQ(poll_until_quiet(), std::vector<Record>({record(pad, c, true)}));
    // Whatever SDL took as the axis's rest, unplugging brings it to 0.
    unplug();
    const Record at_rest = c.is_button ? button(pad, c.number, false) : axis(pad, c.number, 0);
    EXPECT_EQ(poll_until_quiet(), std::vector<Record>({at_rest, removed(pad)}));
}

INSTANTIATE_TEST_SUITE_P(
    Controls, PretendHeldAtArrival,
    ::testing::Values(HeldCase{"south", true, SDL_GAMEPAD_BUTTON_SOUTH, 0, 1, 0, 0},
                      HeldCase{"dpad_left", true, SDL_GAMEPAD_BUTTON_DPAD_LEFT, 0, 1, 0, 0},
                      HeldCase{"leftx_off_centre", false, SDL_GAMEPAD_AXIS_LEFTX, 20000, 20000, 0, 0},
                      HeldCase{"lefty_full_up", false, SDL_GAMEPAD_AXIS_LEFTY, -32768, -32768, 0, 0},
                      HeldCase{"rightx_full_right", false, SDL_GAMEPAD_AXIS_RIGHTX, 32767, 32767, 0, 0},
                      // A value near centre after a full-scale first one is what SDL
                      // may take as the axis's new rest.
                      HeldCase{"righty_full_then_near_centre", false, SDL_GAMEPAD_AXIS_RIGHTY, 32767, 32767, 3000, 3000},
                      HeldCase{"left_trigger_pulled", false, SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 32767, 32767, -32768, 0},
                      HeldCase{"right_trigger_pulled", false, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 32767, 32767, -32768, 0}),
    [](const ::testing::TestParamInfo<HeldCase> &info) { return std::string(info.param.what); });

// A player holding accelerate while plugging in: everything set before the
// first poll is the pad's state at arrival, and each control lets go once.
TEST_F(Pretend, EverythingHeldBeforeTheFirstPollIsItsStateAtArrival)
{
    const jint id = plug(0x045e, 0x028e);
    ASSERT_NE(id, 0);
    const SDL_JoystickID pad = static_cast<SDL_JoystickID>(id);
    EXPECT_TRUE(press(SDL_GAMEPAD_BUTTON_SOUTH, JNI_TRUE));
    EXPECT_TRUE(move(SDL_GAMEPAD_AXIS_LEFTX, 20000));
    EXPECT_TRUE(move(SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 32767));
    EXPECT_EQ(poll_until_quiet(), std::vector<Record>({added(pad, 0x045e, 0x028e, SDL_GAMEPAD_TYPE_XBOX360),
                                                       button(pad, SDL_GAMEPAD_BUTTON_SOUTH, true),
                                                       axis(pad, SDL_GAMEPAD_AXIS_LEFTX, 20000),
                                                       axis(pad, SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 32767)}));
    EXPECT_TRUE(press(SDL_GAMEPAD_BUTTON_SOUTH, JNI_FALSE));
    EXPECT_EQ(poll_until_quiet(), std::vector<Record>({button(pad, SDL_GAMEPAD_BUTTON_SOUTH, false)}));
    EXPECT_TRUE(move(SDL_GAMEPAD_AXIS_LEFTX, 0));
    EXPECT_EQ(poll_until_quiet(), std::vector<Record>({axis(pad, SDL_GAMEPAD_AXIS_LEFTX, 0)}));
    EXPECT_TRUE(move(SDL_GAMEPAD_AXIS_LEFT_TRIGGER, -32768));
    EXPECT_EQ(poll_until_quiet(), std::vector<Record>({axis(pad, SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 0)}));
    unplug();
    EXPECT_EQ(poll_until_quiet(), std::vector<Record>({removed(pad)}));
}

TEST_F(Pretend, OutOfRangeInputsAreRefusedAndChangeNothing)
{
    const SDL_JoystickID pad = plugged();
    EXPECT_FALSE(press(SDL_GAMEPAD_BUTTON_COUNT, JNI_TRUE));
    EXPECT_FALSE(press(-1, JNI_TRUE));
    EXPECT_FALSE(move(SDL_GAMEPAD_AXIS_COUNT, 1000));
    EXPECT_FALSE(move(-1, 1000));
    EXPECT_EQ(poll_until_quiet(), std::vector<Record>());
    EXPECT_EQ(open_slots_holding(pad), 1);
}

TEST_F(Pretend, NothingPluggedMeansNothingHappens)
{
    unplug();
    EXPECT_FALSE(press(SDL_GAMEPAD_BUTTON_SOUTH, JNI_TRUE));
    EXPECT_FALSE(move(SDL_GAMEPAD_AXIS_LEFTX, 1000));
    EXPECT_EQ(poll_until_quiet(), std::vector<Record>());

    const SDL_JoystickID pad = plugged();
    unplug();
    EXPECT_EQ(poll_until_quiet(), std::vector<Record>({removed(pad)}));
    EXPECT_EQ(name(pad), nullptr);
    unplug();
    EXPECT_FALSE(press(SDL_GAMEPAD_BUTTON_SOUTH, JNI_TRUE));
    EXPECT_FALSE(move(SDL_GAMEPAD_AXIS_LEFTX, 1000));
    EXPECT_EQ(poll_until_quiet(), std::vector<Record>());
}

TEST_F(Pretend, SecondPlugLeavesTheFirstAttachedUntilStop)
{
    const SDL_JoystickID first = plugged();
    const SDL_JoystickID second = plugged();
    EXPECT_NE(first, second);

    EXPECT_TRUE(press(SDL_GAMEPAD_BUTTON_EAST, JNI_TRUE));
    EXPECT_EQ(only(poll_until_quiet(), RECORD_BUTTON, first), std::vector<Record>()) << "only the newest pad is driven";
    unplug();
    EXPECT_EQ(poll_until_quiet(), std::vector<Record>({button(second, SDL_GAMEPAD_BUTTON_EAST, false), removed(second)}));
    EXPECT_TRUE(SDL_JoystickConnected(SDL_GetGamepadJoystick(SDL_GetGamepadFromID(first))));
    EXPECT_EQ(open_slots_holding(first), 1);

    // SDL_Quit releases it: nothing is announced after a restart.
    stop();
    ASSERT_EQ(start(), nullptr);
    EXPECT_EQ(poll_until_quiet(), std::vector<Record>());
}

TEST_F(Pretend, SeventeenPlugsFillTheTableAndTheLastIsStillRemovable)
{
    std::vector<Record> expected;
    SDL_JoystickID last = 0;
    for (int i = 0; i <= MAX_OPEN_GAMEPADS; i++) {
        const jint id = plug(TEST_VENDOR, TEST_PRODUCT);
        ASSERT_NE(id, 0);
        last = static_cast<SDL_JoystickID>(id);
        if (i < MAX_OPEN_GAMEPADS) {
            expected.push_back(added(last, TEST_VENDOR, TEST_PRODUCT, SDL_GAMEPAD_TYPE_STANDARD));
        }
    }
    EXPECT_EQ(poll_until_quiet(), expected);
    unplug();
    EXPECT_EQ(poll_until_quiet(), std::vector<Record>({removed(last)}));
}

TEST_F(Pretend, CallsAfterStopDoNothing)
{
    const SDL_JoystickID before = plugged();
    stop();
    EXPECT_EQ(pretend_joystick, nullptr);
    EXPECT_FALSE(press(SDL_GAMEPAD_BUTTON_SOUTH, JNI_TRUE));
    EXPECT_FALSE(move(SDL_GAMEPAD_AXIS_LEFTX, 1000));
    unplug();

    // SDL runs again and may reuse the old joystick's memory; the pretend
    // calls must still find nothing plugged.
    ASSERT_EQ(start(), nullptr);
    EXPECT_FALSE(press(SDL_GAMEPAD_BUTTON_SOUTH, JNI_TRUE));
    EXPECT_FALSE(move(SDL_GAMEPAD_AXIS_LEFTX, 1000));
    unplug();
    EXPECT_EQ(poll_until_quiet(), std::vector<Record>());
    EXPECT_GT(plugged(), before) << "controller IDs keep increasing across stop and start";
}

}  // namespace
