// A link-time seam over SDL_Init (test binaries link with --wrap=SDL_Init),
// so tests can make start fail the way SDL would.
#ifndef KIRAVEL_TESTS_SDL_INIT_SEAM_H
#define KIRAVEL_TESTS_SDL_INIT_SEAM_H

// While set, SDL_Init fails after setting SDL's error text to message; an
// empty message clears the error text instead. Null: the real SDL_Init.
void sdl_init_seam_fail_with(const char *message);
// As sdl_init_seam_fail_with, but the real SDL_Init runs first, so SDL is
// left up as after an initialisation that failed half-way.
void sdl_init_seam_fail_after_init(const char *message);
void sdl_init_seam_reset();

#endif
