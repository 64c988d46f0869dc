#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "bridge_fixture.h"

namespace {

const jint UNTOUCHED = -7;

Record standard_pad(SDL_JoystickID id)
{
    return added(id, TEST_VENDOR, TEST_PRODUCT, SDL_GAMEPAD_TYPE_STANDARD);
}

void push_gamepad_event(Uint32 type, SDL_JoystickID id)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = type;
    event.gdevice.which = id;
    ASSERT_TRUE(SDL_PushEvent(&event)) << SDL_GetError();
}

class PollShortArray : public BridgeTest, public ::testing::WithParamInterface<jsize> {};

TEST_P(PollShortArray, TakesNoEvent)
{
    const SDL_JoystickID pad = attach_pad();
    FakeIntArray array(GetParam(), UNTOUCHED);
    EXPECT_EQ(poll_into(array), 0);
    EXPECT_EQ(array.ints, std::vector<jint>(GetParam(), UNTOUCHED));
    EXPECT_EQ(poll_until_quiet(), std::vector<Record>({standard_pad(pad)}));
}

INSTANTIATE_TEST_SUITE_P(Lengths, PollShortArray, ::testing::Values(0, 1, 2, 3));

struct CapacityCase {
    jsize length;
    jint records;
};

std::ostream &operator<<(std::ostream &out, const CapacityCase &c)
{
    return out << "length " << c.length << ", " << c.records << " records";
}

class PollCapacity : public BridgeTest, public ::testing::WithParamInterface<CapacityCase> {};

// Three pads are waiting; poll fills whole records only, leaves the rest of
// the array alone, and the next polls pick up what stayed queued.
TEST_P(PollCapacity, WritesWholeRecordsAndLeavesTheRestQueued)
{
    const SDL_JoystickID pads[] = {attach_pad(), attach_pad(), attach_pad()};
    FakeIntArray array(GetParam().length, UNTOUCHED);
    ASSERT_EQ(poll_into(array), GetParam().records);

    std::vector<Record> records;
    for (jint i = 0; i < GetParam().records; i++) {
        records.push_back({array.ints[4 * i], array.ints[4 * i + 1], array.ints[4 * i + 2], array.ints[4 * i + 3]});
    }
    for (size_t i = 4 * static_cast<size_t>(GetParam().records); i < array.ints.size(); i++) {
        EXPECT_EQ(array.ints[i], UNTOUCHED) << "int " << i << " lies past the last record";
    }
    const std::vector<Record> rest = poll_until_quiet();
    records.insert(records.end(), rest.begin(), rest.end());
    EXPECT_EQ(records, std::vector<Record>({standard_pad(pads[0]), standard_pad(pads[1]), standard_pad(pads[2])}));
}

INSTANTIATE_TEST_SUITE_P(Lengths, PollCapacity,
                         ::testing::Values(CapacityCase{4, 1}, CapacityCase{5, 1}, CapacityCase{6, 1},
                                           CapacityCase{7, 1}, CapacityCase{8, 2}, CapacityCase{11, 2},
                                           CapacityCase{40, 3}),
                         [](const ::testing::TestParamInfo<CapacityCase> &info) {
                             return "Length" + std::to_string(info.param.length);
                         });

TEST_F(BridgeTest, NullArrayReadsNothingAndTakesNoEvent)
{
    const SDL_JoystickID pad = attach_pad();
    EXPECT_EQ(Java_quorvane_Kiravel_gamepad_DesktopGamepads_poll(jni.env(), nullptr, nullptr), 0);
    EXPECT_TRUE(jni.calls.empty());
    EXPECT_EQ(poll_until_quiet(), std::vector<Record>({standard_pad(pad)}));
}

TEST_F(BridgeTest, QueueOfOtherEventsIsDrainedWithoutRecords)
{
    const SDL_JoystickID pad = attach_pad();
    poll_until_quiet();
    SDL_Event user;
    SDL_zero(user);
    user.type = SDL_EVENT_USER;
    ASSERT_TRUE(SDL_PushEvent(&user));
    push_gamepad_event(SDL_EVENT_GAMEPAD_REMAPPED, pad);
    push_gamepad_event(SDL_EVENT_GAMEPAD_UPDATE_COMPLETE, pad);
    push_gamepad_event(SDL_EVENT_JOYSTICK_BATTERY_UPDATED, pad);

    EXPECT_TRUE(poll_once(4 * 8).empty());
    EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_EVENT_FIRST, SDL_EVENT_LAST), 0);
}

// SDL 3.2 announces a virtual pad twice (before and after its joystick-added
// event), SDL 3.4 once. The test announces it once more itself, so that with
// either version a repeated announcement must neither report nor open it again.
TEST_F(BridgeTest, RepeatedAnnouncementIsNotReportedAgain)
{
    const SDL_JoystickID pad = attach_pad();
    EXPECT_EQ(poll_until_quiet(), std::vector<Record>({standard_pad(pad)}));
    push_gamepad_event(SDL_EVENT_GAMEPAD_ADDED, pad);
    EXPECT_EQ(poll_until_quiet(), std::vector<Record>());
    EXPECT_EQ(open_slots_holding(pad), 1);

    ASSERT_TRUE(SDL_DetachVirtualJoystick(pad));
    EXPECT_EQ(only(poll_until_quiet(), RECORD_REMOVED, pad), std::vector<Record>({removed(pad)}));
    EXPECT_EQ(open_slots_holding(pad), 0);
}

// A mapping may claim another type; the added record carries the type SDL
// derives from the device itself.
TEST_F(BridgeTest, AddedRecordCarriesTheRealTypeNotTheMappedOne)
{
    const SDL_JoystickID pad = attach_pad(0x045e, 0x028e, "Test pad");
    char guid[33];
    SDL_GUIDToString(SDL_GetJoystickGUIDForID(pad), guid, sizeof(guid));
    const std::string mapping = std::string(guid) + ",Test pad,a:b0,b:b1,leftx:a0,lefty:a1,type:ps5";
    ASSERT_GE(SDL_AddGamepadMapping(mapping.c_str()), 0) << SDL_GetError();

    EXPECT_EQ(only(poll_until_quiet(), RECORD_ADDED, pad),
              std::vector<Record>({added(pad, 0x045e, 0x028e, SDL_GAMEPAD_TYPE_XBOX360)}));
    EXPECT_EQ(SDL_GetGamepadType(SDL_GetGamepadFromID(pad)), SDL_GAMEPAD_TYPE_PS5)
        << "the mapping's type should be what SDL_GetGamepadType reports";
}

struct VendorProduct {
    Uint16 vendor;
    Uint16 product;
};

std::ostream &operator<<(std::ostream &out, const VendorProduct &c)
{
    return out << std::hex << c.vendor << ":" << c.product << std::dec;
}

class PollVendorProduct : public BridgeTest, public ::testing::WithParamInterface<VendorProduct> {};

TEST_P(PollVendorProduct, AddedRecordCarriesTheBitPatternJavaUnpacks)
{
    const VendorProduct pair = GetParam();
    const SDL_JoystickID pad = attach_pad(pair.vendor, pair.product);
    const std::vector<Record> records = only(poll_until_quiet(), RECORD_ADDED, pad);
    ASSERT_EQ(records.size(), 1u);
    const jint word = records[0].first;
    EXPECT_EQ(static_cast<uint32_t>(word) >> 16, pair.vendor);
    EXPECT_EQ(static_cast<uint32_t>(word) & 0xFFFFu, pair.product);
    EXPECT_EQ(word < 0, pair.vendor >= 0x8000) << "vendors from 0x8000 up give a negative Java int";
}

INSTANTIATE_TEST_SUITE_P(Pairs, PollVendorProduct,
                         ::testing::Values(VendorProduct{0x1234, 0x5678}, VendorProduct{0x7FFF, 0x8000},
                                           VendorProduct{0x8000, 0x0001}, VendorProduct{0xFFFF, 0xFFFF},
                                           VendorProduct{0xF00D, 0x0000}));

class PollAxisValue : public BridgeTest, public ::testing::WithParamInterface<Sint16> {};

// SDL sends a virtual pad's first axis value twice; the application hears it once.
TEST_P(PollAxisValue, ArrivesSignExtended)
{
    const SDL_JoystickID pad = attach_pad();
    SDL_Joystick *joystick = drive(pad);
    poll_until_quiet();
    ASSERT_TRUE(SDL_SetJoystickVirtualAxis(joystick, SDL_GAMEPAD_AXIS_RIGHTY, GetParam()));
    EXPECT_EQ(poll_until_quiet(), std::vector<Record>({axis(pad, SDL_GAMEPAD_AXIS_RIGHTY, GetParam())}));
}

INSTANTIATE_TEST_SUITE_P(Values, PollAxisValue, ::testing::Values(-32768, -1, 1, 32767));

// A virtual pad's state is sampled when SDL pumps: the press is pumped into
// the queue first, then the release is taken by poll's own pumping.
TEST_F(BridgeTest, PressAndReleaseBetweenTwoPollsArriveInOrder)
{
    const SDL_JoystickID pad = attach_pad();
    SDL_Joystick *joystick = drive(pad);
    poll_until_quiet();
    ASSERT_TRUE(SDL_SetJoystickVirtualButton(joystick, SDL_GAMEPAD_BUTTON_NORTH, true));
    SDL_PumpEvents();
    ASSERT_TRUE(SDL_SetJoystickVirtualButton(joystick, SDL_GAMEPAD_BUTTON_NORTH, false));

    EXPECT_EQ(only(poll_once(4 * 16), RECORD_BUTTON, pad),
              std::vector<Record>({button(pad, SDL_GAMEPAD_BUTTON_NORTH, true),
                                   button(pad, SDL_GAMEPAD_BUTTON_NORTH, false)}));
}

TEST_F(BridgeTest, UnplugReleasesHeldInputsBeforeTheRemovedRecord)
{
    const SDL_JoystickID pad = attach_pad();
    SDL_Joystick *joystick = drive(pad);
    poll_until_quiet();
    ASSERT_TRUE(SDL_SetJoystickVirtualButton(joystick, SDL_GAMEPAD_BUTTON_LEFT_SHOULDER, true));
    ASSERT_TRUE(SDL_SetJoystickVirtualAxis(joystick, SDL_GAMEPAD_AXIS_LEFTX, 20000));
    // SDL's virtual pad reports its axes before its buttons.
    EXPECT_EQ(poll_until_quiet(), std::vector<Record>({axis(pad, SDL_GAMEPAD_AXIS_LEFTX, 20000),
                                                       button(pad, SDL_GAMEPAD_BUTTON_LEFT_SHOULDER, true)}));

    // SDL releases and recentres the pad before its removal; the
    // application hears each held control once, at rest, and nothing else.
    ASSERT_TRUE(SDL_DetachVirtualJoystick(pad));
    EXPECT_EQ(poll_until_quiet(), std::vector<Record>({button(pad, SDL_GAMEPAD_BUTTON_LEFT_SHOULDER, false),
                                                       axis(pad, SDL_GAMEPAD_AXIS_LEFTX, 0), removed(pad)}));
    EXPECT_EQ(open_slots_holding(pad), 0);
}

// Controls held on a pad before the bridge first polls: a virtual pad's
// state set through its own joystick handle, as a real pad's would be.
void hold(SDL_Joystick *joystick, int button_number, int axis_number, Sint16 value)
{
    ASSERT_TRUE(SDL_SetJoystickVirtualButton(joystick, button_number, true));
    ASSERT_TRUE(SDL_SetJoystickVirtualAxis(joystick, axis_number, value));
}

TEST_F(BridgeTest, StateAtArrivalFollowsTheAddedRecord)
{
    const SDL_JoystickID pad = attach_pad();
    hold(drive(pad), SDL_GAMEPAD_BUTTON_WEST, SDL_GAMEPAD_AXIS_RIGHTY, -12000);
    EXPECT_EQ(poll_until_quiet(), std::vector<Record>({standard_pad(pad), button(pad, SDL_GAMEPAD_BUTTON_WEST, true),
                                                       axis(pad, SDL_GAMEPAD_AXIS_RIGHTY, -12000)}));
}

// Two pads arriving in one roomy poll: each pad's state comes right after
// its own added record, never gathered after both.
TEST_F(BridgeTest, TwoPadsArrivingInOnePollEachTellTheirStateAfterTheirOwnAddedRecord)
{
    const SDL_JoystickID first = attach_pad();
    const SDL_JoystickID second = attach_pad();
    hold(drive(first), SDL_GAMEPAD_BUTTON_SOUTH, SDL_GAMEPAD_AXIS_LEFTX, 20000);
    hold(drive(second), SDL_GAMEPAD_BUTTON_NORTH, SDL_GAMEPAD_AXIS_RIGHTX, -20000);
    EXPECT_EQ(poll_once(4 * 16),
              std::vector<Record>({standard_pad(first), button(first, SDL_GAMEPAD_BUTTON_SOUTH, true),
                                   axis(first, SDL_GAMEPAD_AXIS_LEFTX, 20000), standard_pad(second),
                                   button(second, SDL_GAMEPAD_BUTTON_NORTH, true),
                                   axis(second, SDL_GAMEPAD_AXIS_RIGHTX, -20000)}));
}

// A trigger pulled and let go again before the first poll, on a pad whose
// joystick was open before the bridge opened its gamepad: SDL's first
// reading of the trigger (held) is still the axis's initial state, but the
// gamepad's open did not take it, so the pad arrives at rest.
TEST_F(BridgeTest, TriggerPulledAndLetGoBeforeTheFirstPollArrivesAtRest)
{
    const SDL_JoystickID pad = attach_pad();
    SDL_Joystick *joystick = drive(pad);
    ASSERT_TRUE(SDL_SetJoystickVirtualAxis(joystick, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, SDL_JOYSTICK_AXIS_MAX));
    SDL_UpdateJoysticks();
    Sint16 initial = 0;
    ASSERT_TRUE(SDL_GetJoystickAxisInitialState(joystick, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, &initial));
    ASSERT_NE(initial, SDL_JOYSTICK_AXIS_MIN) << "SDL's first reading of the trigger should be the pulled one";
    ASSERT_TRUE(SDL_SetJoystickVirtualAxis(joystick, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, SDL_JOYSTICK_AXIS_MIN));
    EXPECT_EQ(poll_until_quiet(), std::vector<Record>({standard_pad(pad)}));
}

// With room for one record per poll, the state of two arriving pads comes
// over several polls, each pad's after its added record, and a change made
// meanwhile comes after all of it.
TEST_F(BridgeTest, OwedRecordsComeOneAPollInOrderBeforeLaterOnes)
{
    const SDL_JoystickID first = attach_pad();
    const SDL_JoystickID second = attach_pad();
    SDL_Joystick *first_joystick = drive(first);
    SDL_Joystick *second_joystick = drive(second);
    hold(first_joystick, SDL_GAMEPAD_BUTTON_SOUTH, SDL_GAMEPAD_AXIS_LEFTX, 20000);
    hold(second_joystick, SDL_GAMEPAD_BUTTON_NORTH, SDL_GAMEPAD_AXIS_RIGHTX, -20000);

    // first's added record and its button are told, its stick not yet.
    std::vector<Record> records = poll_once(4);
    const std::vector<Record> second_record = poll_once(4);
    records.insert(records.end(), second_record.begin(), second_record.end());
    ASSERT_EQ(records.size(), 2u);
    ASSERT_TRUE(SDL_SetJoystickVirtualAxis(first_joystick, SDL_GAMEPAD_AXIS_LEFTX, 25000));
    const std::vector<Record> rest = poll_one_at_a_time();
    records.insert(records.end(), rest.begin(), rest.end());
    EXPECT_EQ(records, std::vector<Record>({standard_pad(first), button(first, SDL_GAMEPAD_BUTTON_SOUTH, true),
                                            axis(first, SDL_GAMEPAD_AXIS_LEFTX, 20000), standard_pad(second),
                                            button(second, SDL_GAMEPAD_BUTTON_NORTH, true),
                                            axis(second, SDL_GAMEPAD_AXIS_RIGHTX, -20000),
                                            axis(first, SDL_GAMEPAD_AXIS_LEFTX, 25000)}));

    ASSERT_TRUE(SDL_SetJoystickVirtualButton(first_joystick, SDL_GAMEPAD_BUTTON_SOUTH, false));
    EXPECT_EQ(poll_until_quiet(), std::vector<Record>({button(first, SDL_GAMEPAD_BUTTON_SOUTH, false)}));
}

// A pad that leaves while its state is still owed: what it was told comes
// back to rest, then the removal; nothing it was never told.
TEST_F(BridgeTest, PadRemovedWhileItsStateIsOwedGetsOnlyRestRecords)
{
    const SDL_JoystickID pad = attach_pad();
    SDL_Joystick *joystick = drive(pad);
    hold(joystick, SDL_GAMEPAD_BUTTON_EAST, SDL_GAMEPAD_AXIS_LEFTY, 30000);
    ASSERT_TRUE(SDL_SetJoystickVirtualButton(joystick, SDL_GAMEPAD_BUTTON_BACK, true));
    std::vector<Record> records = poll_once(4);
    const std::vector<Record> told = poll_once(4);
    records.insert(records.end(), told.begin(), told.end());
    ASSERT_EQ(records, std::vector<Record>({standard_pad(pad), button(pad, SDL_GAMEPAD_BUTTON_EAST, true)}));

    ASSERT_TRUE(SDL_DetachVirtualJoystick(pad));
    EXPECT_EQ(poll_one_at_a_time(), std::vector<Record>({button(pad, SDL_GAMEPAD_BUTTON_EAST, false), removed(pad)}));
    EXPECT_EQ(open_slots_holding(pad), 0);
}

// The removal's rest records, like the state at arrival, never split:
// with a one-record array they come one a poll, the removed record last.
TEST_F(BridgeTest, RestRecordsAtRemovalComeOneAPoll)
{
    const SDL_JoystickID pad = attach_pad();
    SDL_Joystick *joystick = drive(pad);
    hold(joystick, SDL_GAMEPAD_BUTTON_START, SDL_GAMEPAD_AXIS_RIGHTY, -32768);
    poll_until_quiet();

    ASSERT_TRUE(SDL_DetachVirtualJoystick(pad));
    const std::vector<Record> records = poll_one_at_a_time();
    EXPECT_EQ(records, std::vector<Record>({button(pad, SDL_GAMEPAD_BUTTON_START, false),
                                            axis(pad, SDL_GAMEPAD_AXIS_RIGHTY, 0), removed(pad)}));
}

// Sixteen pads fill the table; the seventeenth is closed again unreported,
// but its removal is still passed on.
TEST_F(BridgeTest, SeventeenthPadIsNotReportedButItsRemovalIs)
{
    std::vector<SDL_JoystickID> pads;
    std::vector<Record> expected;
    for (int i = 0; i < MAX_OPEN_GAMEPADS; i++) {
        pads.push_back(attach_pad());
        expected.push_back(standard_pad(pads.back()));
        // SDL 3.2 announces each pad twice, SDL 3.4 once: a repeat of each,
        // queued after SDL's own, means that with either version a table
        // holding duplicates would run out after eight.
        SDL_PumpEvents();
        push_gamepad_event(SDL_EVENT_GAMEPAD_ADDED, pads.back());
    }
    const SDL_JoystickID extra = attach_pad();
    hold(drive(extra), SDL_GAMEPAD_BUTTON_SOUTH, SDL_GAMEPAD_AXIS_LEFTX, 20000);
    const std::vector<Record> records = poll_until_quiet();
    for (const Record &r : records) {
        EXPECT_NE(r.id, static_cast<jint>(extra)) << "a record for the 17th pad: " << r;
    }
    for (SDL_JoystickID pad : pads) {
        EXPECT_EQ(open_slots_holding(pad), 1) << "pad " << pad;
    }
    EXPECT_EQ(open_slots_holding(extra), 0);
    EXPECT_EQ(name(extra), nullptr);

    ASSERT_TRUE(SDL_DetachVirtualJoystick(extra));
    EXPECT_EQ(poll_until_quiet(), std::vector<Record>({removed(extra)}));
}

TEST_F(BridgeTest, RefusedPadAnnouncedAgainAfterASlotFreedIsReported)
{
    std::vector<SDL_JoystickID> pads;
    for (int i = 0; i < MAX_OPEN_GAMEPADS; i++) {
        pads.push_back(attach_pad());
    }
    const SDL_JoystickID extra = attach_pad();
    poll_until_quiet();
    ASSERT_EQ(open_slots_holding(extra), 0);

    ASSERT_TRUE(SDL_DetachVirtualJoystick(pads[3]));
    EXPECT_EQ(poll_until_quiet(), std::vector<Record>({removed(pads[3])}));
    push_gamepad_event(SDL_EVENT_GAMEPAD_ADDED, extra);
    EXPECT_EQ(poll_until_quiet(), std::vector<Record>({standard_pad(extra)}));
    // It takes the freed slot and no other pad's.
    EXPECT_EQ(open_slots_holding(extra), 1);
    for (SDL_JoystickID pad : pads) {
        EXPECT_EQ(open_slots_holding(pad), pad == pads[3] ? 0 : 1) << "pad " << pad;
    }
}

}  // namespace
