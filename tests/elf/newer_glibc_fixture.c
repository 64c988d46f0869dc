/* Built against the host's glibc (2.36 on Debian 12), where these calls bind
 * to versions newer than 2.17: dlopen to GLIBC_2.34, stat to GLIBC_2.33. The
 * ELF check must refuse the library and name both. */
#include <dlfcn.h>
#include <sys/stat.h>

__attribute__((visibility("default"))) int kiravel_fixture(const char *path) {
    struct stat status;
    void *handle = dlopen(path, RTLD_NOW);
    return handle != 0 && stat(path, &status) == 0;
}
