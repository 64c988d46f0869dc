// What the game loop page (docs/game-loop.md) says of the pads that labels by type get wrong, held against the
// SDL linked in. GamepadButtonLabel labels by the type in the added record alone, as
// SDL_GetGamepadButtonLabelForType does; SDL's own per-pad SDL_GetGamepadButtonLabel
// also reads the face a pad's mapping sets. Virtual pads stand in for the real ones:
// SDL derives the type from vendor and product, and applies a mapping added for the
// pad's GUID as it would a database entry.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "sdl_facts.h"
#include "virtual_gamepad.h"

namespace {

struct Labels {
    SDL_GamepadType type;
    SDL_GamepadButtonLabel own_south;
    SDL_GamepadButtonLabel own_east;
    SDL_GamepadButtonLabel by_type_south;
    SDL_GamepadButtonLabel by_type_east;
};

// Plugs a virtual gamepad as vendor:product, with `mapping` (everything after the GUID)
// added for it when not null, and reads its type and labels.
Labels labels_of(Uint16 vendor, Uint16 product, const char *mapping)
{
    SDL_JoystickID id = attach_virtual_gamepad(vendor, product, "label probe");
    EXPECT_NE(id, 0u) << SDL_GetError();
    if (mapping != nullptr) {
        char guid[33];
        SDL_GUIDToString(SDL_GetJoystickGUIDForID(id), guid, sizeof guid);
        EXPECT_GE(SDL_AddGamepadMapping((std::string(guid) + "," + mapping).c_str()), 0) << SDL_GetError();
    }
    SDL_Gamepad *pad = SDL_OpenGamepad(id);
    EXPECT_NE(pad, nullptr) << SDL_GetError();
    SDL_GamepadType type = SDL_GetGamepadType(pad);
    Labels labels{type, SDL_GetGamepadButtonLabel(pad, SDL_GAMEPAD_BUTTON_SOUTH),
        SDL_GetGamepadButtonLabel(pad, SDL_GAMEPAD_BUTTON_EAST),
        SDL_GetGamepadButtonLabelForType(type, SDL_GAMEPAD_BUTTON_SOUTH),
        SDL_GetGamepadButtonLabelForType(type, SDL_GAMEPAD_BUTTON_EAST)};
    SDL_CloseGamepad(pad);
    SDL_DetachVirtualJoystick(id);
    return labels;
}

class LabelFacts : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SDL_Init(SDL_INIT_GAMEPAD)) << SDL_GetError(); }
    void TearDown() override { SDL_Quit(); }
};

// An 8BitDo pad in its own mode, with the mapping SDL's database has for it (positional,
// marked with the hint that gives it a Nintendo face): standard by type, so labelled A B by
// type, while SDL's per-pad label says B A.
TEST_F(LabelFacts, AFaceSetByTheMappingIsNotInTheType)
{
    Labels labels = labels_of(0x2dc8, 0x6002,
        "8BitDo SN30 Pro+,a:b1,b:b0,back:b10,leftshoulder:b6,rightshoulder:b7,start:b11,x:b4,y:b3,"
        "hint:!SDL_GAMECONTROLLER_USE_BUTTON_LABELS:=1,");
    EXPECT_EQ(labels.type, SDL_GAMEPAD_TYPE_STANDARD);
    EXPECT_EQ(labels.own_south, SDL_GAMEPAD_BUTTON_LABEL_B);
    EXPECT_EQ(labels.own_east, SDL_GAMEPAD_BUTTON_LABEL_A);
    EXPECT_EQ(labels.by_type_south, SDL_GAMEPAD_BUTTON_LABEL_A);
    EXPECT_EQ(labels.by_type_east, SDL_GAMEPAD_BUTTON_LABEL_B);
}

// Nintendo's GameCube adapter: standard before SDL 3.4 (A B by type), GameCube from 3.4 on
// (A X); with no mapping of its own, the type's labels are SDL's per-pad ones too.
TEST_F(LabelFacts, AGameCubePadIsLabelledByItsTypeFromSdl34)
{
    Labels labels = labels_of(0x057e, 0x0337, nullptr);
    EXPECT_EQ(labels.type, sdl_facts::GAMECUBE_TYPE);
    EXPECT_EQ(labels.by_type_south, SDL_GAMEPAD_BUTTON_LABEL_A);
    EXPECT_EQ(labels.by_type_east,
        sdl_facts::GAMECUBE_TYPE == SDL_GAMEPAD_TYPE_STANDARD ? SDL_GAMEPAD_BUTTON_LABEL_B : SDL_GAMEPAD_BUTTON_LABEL_X);
    EXPECT_EQ(labels.own_south, labels.by_type_south);
    EXPECT_EQ(labels.own_east, labels.by_type_east);
}

} // namespace
