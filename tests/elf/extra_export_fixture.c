/* The eight entry points and JNI_OnLoad exported beside them: a JVM calls a
 * library's JNI_OnLoad when it loads it (SDL has a stub of its own), so the
 * ELF check must name it as an export too many. */
#define ENTRY_POINT(name) \
    __attribute__((visibility("default"))) void Java_quorvane_Kiravel_gamepad_DesktopGamepads_##name(void) {}
ENTRY_POINT(name)
ENTRY_POINT(pretendAxis)
ENTRY_POINT(pretendButton)
ENTRY_POINT(pretendPlug)
ENTRY_POINT(pretendUnplug)
ENTRY_POINT(poll)
ENTRY_POINT(start)
ENTRY_POINT(stop)

__attribute__((visibility("default"))) int JNI_OnLoad(void *vm, void *reserved) {
    (void)vm;
    (void)reserved;
    return 0x00010008;
}
