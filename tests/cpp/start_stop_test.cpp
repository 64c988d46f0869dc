#include <gtest/gtest.h>

#include "bridge_state.h"
#include "quorvane_Kiravel_gamepad_DesktopGamepads.h"
#include "recording_jni_env.h"
#include "sdl_init_seam.h"

TEST(StartStop, StartSucceedsAndStopShutsSdlDown)
{
    RecordingJniEnv jni;
    EXPECT_EQ(Java_quorvane_Kiravel_gamepad_DesktopGamepads_start(jni.env(), nullptr), nullptr);
    EXPECT_TRUE(SDL_WasInit(SDL_INIT_GAMEPAD));
    Java_quorvane_Kiravel_gamepad_DesktopGamepads_stop(jni.env(), nullptr);
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_GAMEPAD));
    EXPECT_TRUE(jni.calls.empty());
}
