/* dlopen metadata for the optional libraries that the SDL linked in here may
 * load at run time, so that packagers and tools can see them without reading
 * the code: one ELF note each in .note.dlopen, owner "FDO", type 0x407c0c0a,
 * holding a JSON array as freedesktop.org's dlopen-metadata convention has
 * it. SDL from 3.4 on emits these itself; the 3.2 series does not. */
#include <stdint.h>

#define DLOPEN_NOTE_TYPE 0x407c0c0aU
#define DLOPEN_NOTE_ALIGN(n) (((n) + 3U) & ~3U)

#define DLOPEN_NOTE(symbol, json)                                              \
    __attribute__((section(".note.dlopen"), used, aligned(4)))                 \
    static const struct {                                                      \
        uint32_t name_size;                                                    \
        uint32_t desc_size;                                                    \
        uint32_t type;                                                         \
        char name[4];                                                          \
        char desc[DLOPEN_NOTE_ALIGN(sizeof(json))];                            \
    } symbol = { 4, sizeof(json), DLOPEN_NOTE_TYPE, "FDO", json }

DLOPEN_NOTE(dlopen_note_udev,
            "[{\"feature\":\"events-udev\","
            "\"description\":\"Support for events through libudev\","
            "\"priority\":\"recommended\","
            "\"soname\":[\"libudev.so.1\"]}]");

DLOPEN_NOTE(dlopen_note_steam,
            "[{\"feature\":\"storage-steam\","
            "\"description\":\"Support for Steam user storage\","
            "\"priority\":\"suggested\","
            "\"soname\":[\"libsteam_api.so\"]}]");
