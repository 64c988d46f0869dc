#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "bridge_fixture.h"

namespace {

const std::string ALPHABET_200 = [] {
    std::string text;
    for (int i = 0; i < 200; i++) {
        text += static_cast<char>('A' + i % 26);
    }
    return text;
}();

// What SDL itself names a pad is SDL's business: its own mapping for a
// virtual pad may shorten the pad's name, and a pad attached without one gets
// a name of SDL's choosing. A mapping named "*" hands the joystick's name
// through unchanged, so those cases show the bridge's own cleaning and cut.
struct NameCase {
    const char *label;
    std::string pad_name;
    bool full_name;  // a "*" mapping for the pad
    std::string expected;
    bool unnamed = false;  // attached with a null name instead of pad_name
    // expected is SDL's own name for the pad, within the 127 bytes name
    // keeps (these pads' names are printable ASCII, so nothing is cleaned).
    bool sdls_name = false;
};

constexpr size_t NAME_KEEPS = 127;

std::ostream &operator<<(std::ostream &out, const NameCase &c)
{
    return out << c.label;
}

class Name : public BridgeTest, public ::testing::WithParamInterface<NameCase> {
protected:
    void hand_full_name_through(SDL_JoystickID pad)
    {
        char guid[33];
        SDL_GUIDToString(SDL_GetJoystickGUIDForID(pad), guid, sizeof(guid));
        const std::string mapping = std::string(guid) + ",*,a:b0,b:b1,leftx:a0,lefty:a1";
        ASSERT_GE(SDL_AddGamepadMapping(mapping.c_str()), 0) << SDL_GetError();
    }
};

TEST_P(Name, IsCutAndCleanedToPrintableAscii)
{
    const NameCase &c = GetParam();
    const SDL_JoystickID pad = attach_pad(TEST_VENDOR, TEST_PRODUCT, c.unnamed ? nullptr : c.pad_name.c_str());
    if (c.full_name) {
        hand_full_name_through(pad);
    }
    ASSERT_EQ(only(poll_until_quiet(), RECORD_ADDED, pad).size(), 1u);

    std::string expected = c.expected;
    if (c.sdls_name) {
        const char *sdl_name = SDL_GetGamepadNameForID(pad);
        ASSERT_NE(sdl_name, nullptr);
        expected = std::string(sdl_name).substr(0, NAME_KEEPS);
    }
    // Each answer is a string made during its own call: a local reference
    // from an earlier call is no longer valid (text() refuses any other).
    for (int call = 1; call <= 2; call++) {
        jni.clear();
        const jstring text = name(pad);
        ASSERT_NE(text, nullptr) << "call " << call;
        EXPECT_EQ(jni.text(text), expected) << "call " << call;
        EXPECT_EQ(jni.calls.size(), 1u) << "call " << call;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, Name,
    ::testing::Values(
        NameCase{"Plain", "Pad One", false, "Pad One"},
        NameCase{"Tab", "Pad\tOne", false, "Pad One"},
        NameCase{"TwoByteLetter", "Caf\xC3\xA9 pad", false, "Caf   pad"},
        NameCase{"ControlAndDelete", "\x1F~ \x7F", true, " ~  "},
        NameCase{"Length127", ALPHABET_200.substr(0, 127), true, ALPHABET_200.substr(0, 127)},
        NameCase{"Length128", ALPHABET_200.substr(0, 128), true, ALPHABET_200.substr(0, 127)},
        NameCase{"Length200", ALPHABET_200, true, ALPHABET_200.substr(0, 127)},
        NameCase{"Length200InSdlsMapping", ALPHABET_200, false, "", false, true},
        NameCase{"Empty", "", false, ""},
        NameCase{"EmptyFull", "", true, ""},
        NameCase{"NullGetsSdlsName", "", false, "", true, true}),
    [](const ::testing::TestParamInfo<NameCase> &info) { return std::string(info.param.label); });

TEST_F(BridgeTest, NameIsNullForControllersTheBridgeDoesNotHold)
{
    EXPECT_EQ(name(0), nullptr);
    EXPECT_EQ(name(0x7FFFFFF0), nullptr);
    const SDL_JoystickID pad = attach_pad();
    EXPECT_EQ(name(pad), nullptr) << "not yet reported as added";

    poll_until_quiet();
    ASSERT_NE(name(pad), nullptr);
    ASSERT_TRUE(SDL_DetachVirtualJoystick(pad));
    ASSERT_EQ(poll_until_quiet(), std::vector<Record>({removed(pad)}));
    EXPECT_EQ(name(pad), nullptr);
}

TEST_F(BridgeTest, NameIsNullForEveryIdAfterStop)
{
    const SDL_JoystickID pad = attach_pad();
    poll_until_quiet();
    ASSERT_NE(name(pad), nullptr);
    stop();
    EXPECT_EQ(name(pad), nullptr);
    EXPECT_EQ(name(0), nullptr);
    EXPECT_EQ(name(pad + 1), nullptr);
}

}  // namespace
