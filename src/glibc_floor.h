/* Included first in every file of the glibc natives and their SDL (GCC's
 * -include). The Debian 11 sysroot they are built against is glibc 2.31,
 * whose libm gave exp, log, pow (2.29) and their float forms (2.27) new
 * default versions, for error handling that no caller here relies on. Each is
 * bound to the version the architecture's glibc first had (2.2.5 on x86-64,
 * 2.17 on aarch64), which every glibc since still serves, so that nothing
 * newer than glibc 2.17 is needed at load time. */
#ifndef KIRAVEL_GLIBC_FLOOR_H
#define KIRAVEL_GLIBC_FLOOR_H

#if defined(__x86_64__)
#define KIRAVEL_GLIBC_FIRST "GLIBC_2.2.5"
#elif defined(__aarch64__)
#define KIRAVEL_GLIBC_FIRST "GLIBC_2.17"
#else
#error "no first glibc version known for this architecture"
#endif

#define KIRAVEL_GLIBC_BIND(name) __asm__(".symver " #name "," #name "@" KIRAVEL_GLIBC_FIRST);
KIRAVEL_GLIBC_BIND(exp)
KIRAVEL_GLIBC_BIND(exp2)
KIRAVEL_GLIBC_BIND(log)
KIRAVEL_GLIBC_BIND(log2)
KIRAVEL_GLIBC_BIND(pow)
KIRAVEL_GLIBC_BIND(expf)
KIRAVEL_GLIBC_BIND(exp2f)
KIRAVEL_GLIBC_BIND(logf)
KIRAVEL_GLIBC_BIND(log2f)
KIRAVEL_GLIBC_BIND(powf)
#undef KIRAVEL_GLIBC_BIND
#undef KIRAVEL_GLIBC_FIRST

#endif
