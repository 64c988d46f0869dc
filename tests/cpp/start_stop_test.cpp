#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <string>

#include <unistd.h>

#include "bridge_fixture.h"
#include "sdl_init_seam.h"

namespace {

class StartStop : public GamepadFixture {
protected:
    void TearDown() override
    {
        // gtest runs TearDown even when an ASSERT ended the test body early, so overrides are
        // undone here and not at the end of each test.
        sdl_init_seam_reset();
        GamepadFixture::TearDown();
        // Left set, these two variables would outrank the hints that start sets in later tests of
        // the same process.
        SDL_unsetenv_unsafe(SDL_HINT_JOYSTICK_THREAD);
        SDL_unsetenv_unsafe(SDL_HINT_NO_SIGNAL_HANDLERS);
    }

    void expect_every_slot_empty()
    {
        // EXPECT lets the loop go on after a failure, so one run lists every slot still held.
        for (int slot = 0; slot < MAX_OPEN_GAMEPADS; slot++) {
            EXPECT_EQ(open_gamepads[slot], nullptr) << "slot " << slot;
        }
    }
};

TEST_F(StartStop, StartSetsTheHintsAndStopShutsSdlDown)
{
    EXPECT_EQ(start(), nullptr);
    EXPECT_TRUE(SDL_WasInit(SDL_INIT_GAMEPAD));
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS), "1");
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_JOYSTICK_THREAD), "1");
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_JOYSTICK_MFI), "0");
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_NO_SIGNAL_HANDLERS), "1");
    // The expected hint depends on the machine: where udev's control socket exists the hint must
    // stay unset (nullptr), elsewhere, as in many containers, it must be "1".
    const bool udev_daemon = access("/run/udev/control", F_OK) == 0;
    EXPECT_STREQ(SDL_GetHint("SDL_JOYSTICK_DISABLE_UDEV"), udev_daemon ? nullptr : "1");
    stop();
    // With 0 as its argument SDL_WasInit returns the mask of all running subsystems, so 0 means
    // that none is left, not only that the gamepad one is gone.
    EXPECT_EQ(SDL_WasInit(0), 0u);
    EXPECT_TRUE(jni.calls.empty());
}

// SDL keeps its own copy of the environment; SDL_setenv_unsafe changes both
// that copy and the process's.
TEST_F(StartStop, EnvironmentVariableOutranksTheHint)
{
    ASSERT_EQ(SDL_setenv_unsafe(SDL_HINT_JOYSTICK_THREAD, "0", 1), 0);
    EXPECT_EQ(start(), nullptr);
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_JOYSTICK_THREAD), "0");
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_NO_SIGNAL_HANDLERS), "1") << "a refused hint must not stop the later ones";
    EXPECT_TRUE(jni.calls.empty());
}

bool has_default_action(int signal_number)
{
    struct sigaction action;
    // A null new action makes sigaction a pure query. EXPECT is used because gtest's ASSERT macros
    // only work in functions returning void.
    EXPECT_EQ(sigaction(signal_number, nullptr, &action), 0);
    return action.sa_handler == SIG_DFL;
}

// SDL reads the hint inside SDL_Init, so only what it installed then tells
// whether the hint came in time. The second case shows that the check sees
// SDL's handlers when SDL is allowed to install them.
TEST_F(StartStop, StartLeavesInterruptAndTerminateToTheJvm)
{
    // The default action must be in place beforehand, or the checks after start would say nothing
    // about what SDL did.
    ASSERT_TRUE(has_default_action(SIGINT));
    ASSERT_TRUE(has_default_action(SIGTERM));
    EXPECT_EQ(start(), nullptr);
    EXPECT_TRUE(has_default_action(SIGINT)) << "SDL installed a SIGINT handler";
    EXPECT_TRUE(has_default_action(SIGTERM)) << "SDL installed a SIGTERM handler";
    stop();

    // start sets this hint to "1" itself, so only the environment can override it. SDL must be
    // down first, because the hint takes effect at the next initialisation.
    ASSERT_EQ(SDL_setenv_unsafe(SDL_HINT_NO_SIGNAL_HANDLERS, "0", 1), 0);
    EXPECT_EQ(start(), nullptr);
    EXPECT_FALSE(has_default_action(SIGINT)) << "with the hint overridden SDL should have installed its own";
    stop();
    EXPECT_TRUE(has_default_action(SIGINT)) << "SDL_Quit restores the default";
}

TEST_F(StartStop, StopWithoutStartOnlyShutsSdlDown)
{
    stop();
    EXPECT_EQ(SDL_WasInit(0), 0u);
    expect_every_slot_empty();
    EXPECT_TRUE(jni.calls.empty());
}

TEST_F(StartStop, StopClosesEverySlotAndASecondStopIsHarmless)
{
    ASSERT_EQ(start(), nullptr);
    const SDL_JoystickID first = attach_pad();
    const SDL_JoystickID second = attach_pad();
    poll_until_quiet();
    // Each pad must hold exactly one slot before stop, otherwise the empty table afterwards would
    // prove nothing.
    ASSERT_EQ(open_slots_holding(first), 1);
    ASSERT_EQ(open_slots_holding(second), 1);

    stop();
    expect_every_slot_empty();
    EXPECT_EQ(SDL_WasInit(0), 0u);
    // This stop runs with SDL already down and every slot null, so it must cope with having
    // nothing to close.
    stop();
    expect_every_slot_empty();
    EXPECT_EQ(SDL_WasInit(0), 0u);
}

TEST_F(StartStop, StartAfterStopWorksAsTheFirstTime)
{
    ASSERT_EQ(start(), nullptr);
    const SDL_JoystickID before = attach_pad();
    poll_until_quiet();
    stop();

    EXPECT_EQ(start(), nullptr);
    EXPECT_TRUE(SDL_WasInit(SDL_INIT_GAMEPAD));
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_JOYSTICK_THREAD), "1");
    // SDL_Quit released the virtual pad; a new one is reported as usual.
    const SDL_JoystickID after = attach_pad();
    // Because the new ID is strictly greater, an ID remembered from before the stop cannot match
    // the new pad.
    EXPECT_GT(after, before) << "controller IDs keep increasing across stop and start";
    EXPECT_EQ(poll_until_quiet(), std::vector<Record>({added(after, TEST_VENDOR, TEST_PRODUCT, SDL_GAMEPAD_TYPE_STANDARD)}));
}

// A stick moved and the pad unplugged before the next poll: SDL reports the
// pad gone by then, so the move is not passed on, only the stick's return
// to rest and the removal. The same after any number of stop and start.
class UnplugAfterRestarts : public StartStop, public ::testing::WithParamInterface<int> {};

TEST_P(UnplugAfterRestarts, MoveQueuedBeforeTheUnplugIsNotReported)
{
    ASSERT_EQ(start(), nullptr);
    // The parameter counts restarts, not starts: 0 skips the loop and uses the first start, 2
    // gives three starts in all.
    for (int restart = 0; restart < GetParam(); restart++) {
        stop();
        ASSERT_EQ(start(), nullptr);
    }
    const SDL_JoystickID pad = attach_pad();
    SDL_Joystick *joystick = drive(pad);
    // The first move is polled and reported, so the stick is known to be away from rest at 20000.
    // Only then does its return to 0 on unplugging count as a change worth a record.
    ASSERT_TRUE(SDL_SetJoystickVirtualAxis(joystick, SDL_GAMEPAD_AXIS_LEFTX, 20000));
    ASSERT_EQ(poll_until_quiet(), std::vector<Record>({added(pad, TEST_VENDOR, TEST_PRODUCT, SDL_GAMEPAD_TYPE_STANDARD),
                                                       axis(pad, SDL_GAMEPAD_AXIS_LEFTX, 20000)}));

    ASSERT_TRUE(SDL_SetJoystickVirtualAxis(joystick, SDL_GAMEPAD_AXIS_LEFTX, 25000));
    // Pumping turns the move to 25000 into a queued SDL event while the pad is still attached.
    // Without it the value would only sit in the virtual device, and the test would not cover a
    // queued move.
    SDL_PumpEvents();
    ASSERT_TRUE(SDL_DetachVirtualJoystick(pad));
    EXPECT_EQ(poll_until_quiet(), std::vector<Record>({axis(pad, SDL_GAMEPAD_AXIS_LEFTX, 0), removed(pad)}));
}

INSTANTIATE_TEST_SUITE_P(Restarts, UnplugAfterRestarts, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return "After" + std::to_string(info.param) + "Restarts";
                         });

// One failing start: the bytes SDL reports and the bytes expected to reach NewStringUTF. The label
// also becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct FailureCase {
    const char *label;
    const char *sdl_error;
    const char *java_text;
};

// gtest prints a parameter through this operator; without it the struct would appear as a dump of
// its raw bytes.
std::ostream &operator<<(std::ostream &out, const FailureCase &c)
{
    return out << c.label;
}

class StartFailure : public StartStop, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(StartFailure, ReturnsSdlsErrorAsValidModifiedUtf8)
{
    sdl_init_seam_fail_with(GetParam().sdl_error);
    const jstring result = start();
    // Null is start's success value, which is why the Empty case still needs a string object.
    ASSERT_NE(result, nullptr) << "a failed start must return a string, even an empty one";
    EXPECT_EQ(jni.text(result), GetParam().java_text);
    // Together these two counts require that making the string is the only JNI call of a failed
    // start.
    EXPECT_EQ(jni.count(RecordedCall::NEW_STRING_UTF), 1u);
    EXPECT_EQ(jni.calls.size(), 1u);
}

// Valid one-, two- and three-byte sequences pass unchanged, and so does C0 80, the modified UTF-8
// form of NUL. Each byte that fits no valid sequence becomes one question mark: overlong C0 AF
// gives two, and F0 9F 8E AE gives four because modified UTF-8 has no four-byte form. Literals
// such as "\xAF" "b" are split because a hex escape takes in every hex digit that follows, b
// included.
INSTANTIATE_TEST_SUITE_P(
    Texts, StartFailure,
    ::testing::Values(
        FailureCase{"Plain", "No gamepad support here", "No gamepad support here"},
        FailureCase{"Empty", "", ""},
        FailureCase{"TwoByteLetterKept", "Caf\xC3\xA9 closed", "Caf\xC3\xA9 closed"},
        FailureCase{"ThreeByteCharacterKept", "\xE2\x82\xAC sign", "\xE2\x82\xAC sign"},
        FailureCase{"EncodedNulKept", "nul \xC0\x80 here", "nul \xC0\x80 here"},
        FailureCase{"StrayByte", "bad \xFF byte", "bad ? byte"},
        FailureCase{"LoneContinuation", "x\x80y", "x?y"},
        FailureCase{"OverlongSlash", "a\xC0\xAF" "b", "a??b"},
        FailureCase{"OverlongThreeByte", "a\xE0\x82\x80" "b", "a???b"},
        FailureCase{"FourByteSequence", "pad \xF0\x9F\x8E\xAE", "pad ????"},
        FailureCase{"CutSequenceAtEnd", "end \xE2\x82", "end ??"}),
    [](const ::testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.label); });

// SDL came up but start reported a failure: stop must still shut SDL down,
// and the next start works as the first.
TEST_F(StartStop, StopAndStartRecoverAfterAFailedStart)
{
    sdl_init_seam_fail_after_init("failed half-way");
    const jstring error = start();
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(jni.text(error), "failed half-way");
    ASSERT_TRUE(SDL_WasInit(SDL_INIT_GAMEPAD)) << "the seam should have left SDL up";
    stop();
    EXPECT_EQ(SDL_WasInit(0), 0u);
    // The seam is put back before the second start, so that it tests recovery and not the injected
    // failure again.
    sdl_init_seam_reset();
    EXPECT_EQ(start(), nullptr);
    EXPECT_TRUE(SDL_WasInit(SDL_INIT_GAMEPAD));
}

}  // namespace
