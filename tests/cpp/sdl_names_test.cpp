// The Java side's named inputs against the SDL linked in: every GamepadButton,
// GamepadAxis and GamepadType constant must carry the number of SDL's enum
// constant of the same name, and name() must give what SDL's
// SDL_GetGamepadStringFor... gives for it. The Java table comes from
// NameTableProbe, in a file named by KIRAVEL_JAVA_NAMES, one
// "<kind> <CONSTANT> <number> <name>" line per constant.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>

namespace {

struct Entry {
    int number;
    std::string name;
    bool operator==(const Entry &other) const { return number == other.number && name == other.name; }
};
using Table = std::map<std::string, Entry>;

std::ostream &operator<<(std::ostream &out, const Entry &entry)
{
    return out << entry.number << " \"" << entry.name << "\"";
}

std::map<std::string, Table> read_java_tables()
{
    const char *path = std::getenv("KIRAVEL_JAVA_NAMES");
    if (!path) {
        ADD_FAILURE() << "KIRAVEL_JAVA_NAMES names no file";
        return {};
    }
    std::ifstream in(path);
    EXPECT_TRUE(in) << "cannot read " << path;
    std::map<std::string, Table> tables;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind, constant, name;
        int number;
        if (!(words >> kind >> constant >> number >> name)) {
            ADD_FAILURE() << "malformed line: " << line;
            continue;
        }
        tables[kind][constant] = Entry{number, name};
    }
    return tables;
}

const std::map<std::string, Table> &java_tables()
{
    static const std::map<std::string, Table> tables = read_java_tables();
    return tables;
}

std::string sdl_name(const char *name)
{
    return name ? name : "(none)";
}

#define BUTTON(n) {#n, {SDL_GAMEPAD_BUTTON_##n, sdl_name(SDL_GetGamepadStringForButton(SDL_GAMEPAD_BUTTON_##n))}}
#define AXIS(n) {#n, {SDL_GAMEPAD_AXIS_##n, sdl_name(SDL_GetGamepadStringForAxis(SDL_GAMEPAD_AXIS_##n))}}
#define TYPE(n) {#n, {SDL_GAMEPAD_TYPE_##n, sdl_name(SDL_GetGamepadStringForType(SDL_GAMEPAD_TYPE_##n))}}

TEST(SdlNames, ButtonsAreSdlsOwn)
{
    const Table sdl = {
        BUTTON(SOUTH), BUTTON(EAST), BUTTON(WEST), BUTTON(NORTH), BUTTON(BACK), BUTTON(GUIDE),
        BUTTON(START), BUTTON(LEFT_STICK), BUTTON(RIGHT_STICK), BUTTON(LEFT_SHOULDER),
        BUTTON(RIGHT_SHOULDER), BUTTON(DPAD_UP), BUTTON(DPAD_DOWN), BUTTON(DPAD_LEFT),
        BUTTON(DPAD_RIGHT), BUTTON(MISC1), BUTTON(RIGHT_PADDLE1), BUTTON(LEFT_PADDLE1),
        BUTTON(RIGHT_PADDLE2), BUTTON(LEFT_PADDLE2), BUTTON(TOUCHPAD), BUTTON(MISC2),
        BUTTON(MISC3), BUTTON(MISC4), BUTTON(MISC5), BUTTON(MISC6),
        {"COUNT", {SDL_GAMEPAD_BUTTON_COUNT, "(none)"}},
    };
    // Every SDL button is listed above, so a new one in SDL fails here first.
    ASSERT_EQ(sdl.size(), static_cast<size_t>(SDL_GAMEPAD_BUTTON_COUNT) + 1);
    ASSERT_TRUE(java_tables().count("button"));
    EXPECT_EQ(sdl, java_tables().at("button"));
}

TEST(SdlNames, AxesAreSdlsOwn)
{
    const Table sdl = {
        AXIS(LEFTX), AXIS(LEFTY), AXIS(RIGHTX), AXIS(RIGHTY), AXIS(LEFT_TRIGGER), AXIS(RIGHT_TRIGGER),
        {"COUNT", {SDL_GAMEPAD_AXIS_COUNT, "(none)"}},
    };
    ASSERT_EQ(sdl.size(), static_cast<size_t>(SDL_GAMEPAD_AXIS_COUNT) + 1);
    ASSERT_TRUE(java_tables().count("axis"));
    EXPECT_EQ(sdl, java_tables().at("axis"));
}

TEST(SdlNames, TypesAreSdlsOwn)
{
    Table sdl = {
        TYPE(UNKNOWN), TYPE(STANDARD), TYPE(XBOX360), TYPE(XBOXONE), TYPE(PS3), TYPE(PS4), TYPE(PS5),
        TYPE(NINTENDO_SWITCH_PRO), TYPE(NINTENDO_SWITCH_JOYCON_LEFT),
        TYPE(NINTENDO_SWITCH_JOYCON_RIGHT), TYPE(NINTENDO_SWITCH_JOYCON_PAIR),
#if SDL_VERSION_ATLEAST(3, 4, 0)
        TYPE(GAMECUBE),
#endif
    };
    ASSERT_EQ(sdl.size(), static_cast<size_t>(SDL_GAMEPAD_TYPE_COUNT));
    // SDL has "unknown" in its table but returns no name for it; the Java side names it.
    ASSERT_EQ(sdl.at("UNKNOWN").name, "(none)");
    sdl.at("UNKNOWN").name = "unknown";
#if !SDL_VERSION_ATLEAST(3, 4, 0)
    // Reported from SDL 3.4 on, with this number and name; the Java side has it already.
    sdl["GAMECUBE"] = Entry{SDL_GAMEPAD_TYPE_COUNT, "gamecube"};
#endif
    ASSERT_TRUE(java_tables().count("type"));
    EXPECT_EQ(sdl, java_tables().at("type"));
}

} // namespace
