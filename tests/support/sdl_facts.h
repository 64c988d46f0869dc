// What the tests must know of SDL's own behaviour where SDL releases differ,
// in one table keyed by the SDL version the build compiles against
// (SDL_VERSION); the C++ suites check that the SDL linked is that version.
// A release the table does not know stops the build here: check each fact
// against that release, then give it its row.
#ifndef KIRAVEL_TESTS_SDL_FACTS_H
#define KIRAVEL_TESTS_SDL_FACTS_H

#include <SDL3/SDL.h>

#if !SDL_VERSION_ATLEAST(3, 2, 0) || SDL_VERSION_ATLEAST(3, 5, 0)
#error "tests/support/sdl_facts.h has no row for this SDL release: check its facts and add one"
#endif

namespace sdl_facts {

#if SDL_VERSION_ATLEAST(3, 4, 0)
// 3.4: Nintendo's GameCube controllers (057e:0337, 057e:2073) have a type of their own.
constexpr SDL_GamepadType GAMECUBE_TYPE = SDL_GAMEPAD_TYPE_GAMECUBE;
#else
// 3.2: no such type; they are standard gamepads.
constexpr SDL_GamepadType GAMECUBE_TYPE = SDL_GAMEPAD_TYPE_STANDARD;
#endif

}  // namespace sdl_facts

#endif
