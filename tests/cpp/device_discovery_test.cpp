#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include <SDL3/SDL.h>

#include "device_discovery.h"

namespace {

struct DiscoveryCase {
    const char *label;
    bool daemon_running;             // whether the control socket's path exists
    const char *environment;         // SDL_JOYSTICK_DISABLE_UDEV in the environment, or null
    const char *expected_joystick;   // SDL_JOYSTICK_DISABLE_UDEV afterwards
    const char *expected_hidapi;     // SDL_HIDAPI_UDEV afterwards
};

std::ostream &operator<<(std::ostream &out, const DiscoveryCase &c)
{
    return out << c.label;
}

class DeviceDiscovery : public ::testing::TestWithParam<DiscoveryCase> {
protected:
    void SetUp() override
    {
        path_ = testing::TempDir() + "kiravel_udev_control_" + std::to_string(getpid());
        std::remove(path_.c_str());
    }
    void TearDown() override
    {
        std::remove(path_.c_str());
        SDL_unsetenv_unsafe("SDL_JOYSTICK_DISABLE_UDEV");
        SDL_ResetHints();
    }
    std::string path_;
};

TEST_P(DeviceDiscovery, FallsBackToInotifyOnlyWithoutAUdevDaemon)
{
    const DiscoveryCase &c = GetParam();
    if (c.daemon_running) {
        std::FILE *control = std::fopen(path_.c_str(), "w");
        ASSERT_NE(control, nullptr);
        std::fclose(control);
    }
    if (c.environment) {
        ASSERT_EQ(SDL_setenv_unsafe("SDL_JOYSTICK_DISABLE_UDEV", c.environment, 1), 0);
    }
    choose_device_discovery(path_.c_str());
    const char *joystick = SDL_GetHint("SDL_JOYSTICK_DISABLE_UDEV");
    const char *hidapi = SDL_GetHint(SDL_HINT_HIDAPI_UDEV);
    EXPECT_STREQ(joystick, c.expected_joystick);
    EXPECT_STREQ(hidapi, c.expected_hidapi);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceDiscovery,
    ::testing::Values(
        DiscoveryCase{"NoDaemon", false, nullptr, "1", "0"},
        DiscoveryCase{"DaemonRunning", true, nullptr, nullptr, nullptr},
        DiscoveryCase{"NoDaemonButTheEnvironmentKeepsUdev", false, "0", "0", "0"},
        DiscoveryCase{"DaemonRunningAndTheEnvironmentDisablesUdev", true, "1", "1", nullptr}),
    [](const ::testing::TestParamInfo<DiscoveryCase> &info) { return std::string(info.param.label); });

}  // namespace
