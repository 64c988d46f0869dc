/* Built against the host's glibc (2.36 on Debian 12), where these calls bind
 * to versions newer than 2.17: dlopen to GLIBC_2.34, stat to GLIBC_2.33 and
 * __cxa_thread_atexit_impl to GLIBC_2.18, one above the floor. The ELF check
 * must refuse the library and name all three, but not clock_gettime, whose
 * GLIBC_2.17 is the floor itself. */
#include <dlfcn.h>
#include <sys/stat.h>
#include <time.h>

int __cxa_thread_atexit_impl(void (*destructor)(void *), void *object, void *dso);

static void nothing(void *object) { (void)object; }

__attribute__((visibility("default"))) int kiravel_fixture(const char *path) {
    struct stat status;
    struct timespec now;
    void *handle = dlopen(path, RTLD_NOW);
    return handle != 0 && stat(path, &status) == 0 && clock_gettime(CLOCK_MONOTONIC, &now) == 0 &&
           __cxa_thread_atexit_impl(nothing, 0, 0) == 0;
}
