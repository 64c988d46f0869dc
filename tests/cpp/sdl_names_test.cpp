// The Java side's named inputs against the SDL linked in: every GamepadButton,
// GamepadAxis and GamepadType constant must carry the number of SDL's enum
// constant of the same name, and name() must give what SDL's
// SDL_GetGamepadStringFor... gives for it. The Java table comes from
// NameTableProbe, in a file named by KIRAVEL_JAVA_NAMES, one
// "<kind> <CONSTANT> <number> <name>" line per constant. The same holds for
// GamepadButtonLabel: its constants carry SDL_GamepadButtonLabel's numbers,
// and its table gives, for every type and button, what
// SDL_GetGamepadButtonLabelForType gives (lines "label_for <type>,<button>
// <label> <text>").
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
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

#define LABEL(n) {#n, SDL_GAMEPAD_BUTTON_LABEL_##n}

// The numbers of a table, without the Java side's names, which SDL has none of for labels.
std::map<std::string, int> numbers(const std::string &kind)
{
    std::map<std::string, int> numbers;
    if (java_tables().count(kind)) {
        for (const auto &[key, entry] : java_tables().at(kind)) {
            numbers[key] = entry.number;
        }
    }
    return numbers;
}

TEST(SdlNames, ButtonLabelConstantsAreSdlsOwn)
{
    const std::map<std::string, int> sdl = {
        LABEL(UNKNOWN), LABEL(A), LABEL(B), LABEL(X), LABEL(Y),
        LABEL(CROSS), LABEL(CIRCLE), LABEL(SQUARE), LABEL(TRIANGLE),
    };
    // SDL_GAMEPAD_BUTTON_LABEL_TRIANGLE is SDL's last label: one added after it fails here.
    ASSERT_EQ(sdl.size(), static_cast<size_t>(SDL_GAMEPAD_BUTTON_LABEL_TRIANGLE) + 1);
    EXPECT_EQ(sdl, numbers("label"));
}

// Java's table runs from UNKNOWN to one past GAMECUBE (11).
#if SDL_VERSION_ATLEAST(3, 4, 0)
constexpr int PAST_LAST_TYPE = SDL_GAMEPAD_TYPE_COUNT;
#else
constexpr int PAST_LAST_TYPE = SDL_GAMEPAD_TYPE_COUNT + 1;
#endif

TEST(SdlNames, ButtonLabelsForEachTypeAreSdlsOwn)
{
    // Every type and one past them (no type: SDL's default face), every button and
    // SDL_GAMEPAD_BUTTON_COUNT (no button).
    std::map<std::string, int> sdl;
    for (int type = SDL_GAMEPAD_TYPE_UNKNOWN; type <= PAST_LAST_TYPE; type++) {
        for (int button = SDL_GAMEPAD_BUTTON_SOUTH; button <= SDL_GAMEPAD_BUTTON_COUNT; button++) {
            sdl[std::to_string(type) + "," + std::to_string(button)] = SDL_GetGamepadButtonLabelForType(
                static_cast<SDL_GamepadType>(type), static_cast<SDL_GamepadButton>(button));
        }
    }
    std::map<std::string, int> java = numbers("label_for");
    ASSERT_FALSE(java.empty());
#if !SDL_VERSION_ATLEAST(3, 4, 0)
    // Before 3.4 SDL has no GameCube type and never reports one; the Java side labels it as
    // SDL 3.4 does, which the 3.4 build checks.
    const std::string gamecube = std::to_string(SDL_GAMEPAD_TYPE_COUNT) + ",";
    for (auto *table : {&sdl, &java}) {
        for (auto it = table->begin(); it != table->end();) {
            it = it->first.rfind(gamecube, 0) == 0 ? table->erase(it) : std::next(it);
        }
    }
#endif
    EXPECT_EQ(sdl, java);
}

} // namespace
