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

struct NameCase {
    const char *label;
    std::string pad_name;
    // SDL's own mapping for a virtual pad cuts its name to 127 bytes; a
    // mapping named "*" hands the joystick's full name through instead.
    bool full_name;
    std::string expected;
    bool unnamed = false;  // attached with a null name instead of pad_name
};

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

    jni.clear();
    const jstring first = name(pad);
    const jstring second = name(pad);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(jni.text(first), c.expected);
    EXPECT_EQ(jni.text(second), c.expected);
    EXPECT_NE(first, second) << "a new string on every call";
    EXPECT_EQ(jni.calls.size(), 2u);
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
        NameCase{"Length200CutBySdl", ALPHABET_200, false, ALPHABET_200.substr(0, 127)},
        NameCase{"Empty", "", false, ""},
        NameCase{"EmptyFull", "", true, ""},
        NameCase{"NullGetsSdlsDefault", "", false, "Virtual Controller", true}),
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
