/* The configuration of SDL that start applies before SDL_Init. */
#ifndef KIRAVEL_SDL_SETUP_H
#define KIRAVEL_SDL_SETUP_H

#ifdef __cplusplus
extern "C" {
#endif
/* Sets, with normal priority so that a variable of the same name in the
 * process environment wins: events while the application is in the
 * background, SDL's own joystick thread, no Apple MFi, no signal handlers
 * (the JVM owns them); then, on Linux, the device discovery that suits
 * this system. */
void configure_sdl_hints(void);
#ifdef __cplusplus
}
#endif

#endif
