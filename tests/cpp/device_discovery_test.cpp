#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL3/SDL.h>

#include "device_discovery.h"
#include "sdl_setup.h"

namespace {

// Where every udev daemon (systemd-udevd, eudev) puts its control socket,
// written out here rather than taken from the code under test.
constexpr const char *RUN_UDEV_CONTROL = "/run/udev/control";
// A child's exit code for "this machine gives no private mount namespace".
constexpr int NO_NAMESPACE = 77;

struct DiscoveryCase {
    const char *label;
    bool daemon_running;             // whether the control socket's path exists
    const char *environment;         // SDL_JOYSTICK_DISABLE_UDEV in the environment, or null
    const char *expected_joystick;   // SDL_JOYSTICK_DISABLE_UDEV afterwards
    const char *expected_hidapi;     // SDL_HIDAPI_UDEV afterwards
    // The path start itself looks at, in a private mount namespace with a
    // fresh /run, instead of a temporary path handed to the function.
    bool at_run_udev = false;
};

std::ostream &operator<<(std::ostream &out, const DiscoveryCase &c)
{
    return out << c.label;
}

struct Hints {
    std::string joystick;  // "(null)" when unset
    std::string hidapi;
};

std::string hint_text(const char *name)
{
    const char *value = SDL_GetHint(name);
    return value ? value : "(null)";
}

bool make_file(const char *path)
{
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    return fd >= 0 && close(fd) == 0;
}

// In a forked child: a mount namespace of its own (a user namespace too
// where not root), a tmpfs on /run so that nothing of the machine's shows,
// /run/udev/control made when a daemon is to be running, then start's whole
// configuration of SDL. The child writes the two hints to fd.
[[noreturn]] void configure_in_private_run(const DiscoveryCase &c, int fd)
{
    if (unshare(CLONE_NEWNS) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        std::printf("skipped: no private mount namespace here (unshare: %s)\n", std::strerror(errno));
        std::fflush(stdout);
        _exit(NO_NAMESPACE);
    }
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", "/run", "tmpfs", 0, nullptr) != 0) {
        std::printf("skipped: no tmpfs on /run in a private mount namespace (mount: %s)\n", std::strerror(errno));
        std::fflush(stdout);
        _exit(NO_NAMESPACE);
    }
    if (mkdir("/run/udev", 0755) != 0 || (c.daemon_running && !make_file(RUN_UDEV_CONTROL))) {
        _exit(1);
    }
    if (c.environment && SDL_setenv_unsafe("SDL_JOYSTICK_DISABLE_UDEV", c.environment, 1) != 0) {
        _exit(1);
    }
    configure_sdl_hints();
    const std::string text = hint_text("SDL_JOYSTICK_DISABLE_UDEV") + "\n" + hint_text(SDL_HINT_HIDAPI_UDEV) + "\n";
    _exit(write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 1);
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

    void choose_at_temporary_path(const DiscoveryCase &c, Hints &hints)
    {
        if (c.daemon_running) {
            ASSERT_TRUE(make_file(path_.c_str()));
        }
        if (c.environment) {
            ASSERT_EQ(SDL_setenv_unsafe("SDL_JOYSTICK_DISABLE_UDEV", c.environment, 1), 0);
        }
        choose_device_discovery(path_.c_str());
        hints = {hint_text("SDL_JOYSTICK_DISABLE_UDEV"), hint_text(SDL_HINT_HIDAPI_UDEV)};
    }

    void configure_at_run_udev(const DiscoveryCase &c, Hints &hints)
    {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        std::fflush(stdout);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            configure_in_private_run(c, fds[1]);
        }
        close(fds[1]);
        std::string text;
        char chunk[256];
        ssize_t got;
        while ((got = read(fds[0], chunk, sizeof(chunk))) > 0) {
            text.append(chunk, static_cast<size_t>(got));
        }
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == NO_NAMESPACE) {
            GTEST_SKIP() << "no private mount namespace on this machine";
        }
        ASSERT_EQ(WEXITSTATUS(status), 0) << "the child could not set up /run/udev";
        const size_t newline = text.find('\n');
        ASSERT_NE(newline, std::string::npos);
        hints = {text.substr(0, newline), text.substr(newline + 1, text.size() - newline - 2)};
    }

    std::string path_;
};

TEST_P(DeviceDiscovery, FallsBackToInotifyOnlyWithoutAUdevDaemon)
{
    const DiscoveryCase &c = GetParam();
    Hints hints;
    if (c.at_run_udev) {
        configure_at_run_udev(c, hints);
    } else {
        choose_at_temporary_path(c, hints);
    }
    if (HasFatalFailure() || IsSkipped()) {
        return;
    }
    EXPECT_EQ(hints.joystick, c.expected_joystick ? c.expected_joystick : "(null)");
    EXPECT_EQ(hints.hidapi, c.expected_hidapi ? c.expected_hidapi : "(null)");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceDiscovery,
    ::testing::Values(
        DiscoveryCase{"NoDaemon", false, nullptr, "1", "0"},
        DiscoveryCase{"DaemonRunning", true, nullptr, nullptr, nullptr},
        DiscoveryCase{"NoDaemonButTheEnvironmentKeepsUdev", false, "0", "0", "0"},
        DiscoveryCase{"DaemonRunningAndTheEnvironmentDisablesUdev", true, "1", "1", nullptr},
        DiscoveryCase{"NoDaemonAtRunUdev", false, nullptr, "1", "0", true},
        DiscoveryCase{"DaemonAtRunUdev", true, nullptr, nullptr, nullptr, true}),
    [](const ::testing::TestParamInfo<DiscoveryCase> &info) { return std::string(info.param.label); });

}  // namespace
