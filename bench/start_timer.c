/*
 * Times whole processes, a case against a reference, run by run in turn on one
 * pinned core, and prints the medians and the median of the paired ratios:
 *
 *   start_timer <runs> <core> [--before <command...>] -- <reference...> -- <case...>
 *
 * The optional command before each run of the case (not timed) sets up what
 * the case needs, such as an empty cache for a first start. Each program is
 * started once before timing, untimed, so that both begin with the same warm
 * page cache; the reference must exit 0, and every run of the case as its
 * first did (a diagnosis reports its findings in its status). Output,
 * tab-separated: case median ms, reference median ms, median of
 * (case / reference) over the pairs.
 */
#define _GNU_SOURCE
#include <sched.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static int core;

/* Runs a command on the pinned core; its wall time in ms, its exit status in *status_out. */
static double run(char **argv, int *status_out) {
    struct timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid = fork();
    if (pid < 0) {
        perror("start_timer: fork");
        exit(2);
    }
    if (pid == 0) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(core, &one);
        if (sched_setaffinity(0, sizeof one, &one) != 0) {
            perror("start_timer: sched_setaffinity");
            _exit(126);
        }
        if (freopen("/dev/null", "w", stdout) == NULL) {
            _exit(126);
        }
        execvp(argv[0], argv);
        perror(argv[0]);
        _exit(127);
    }
    int status;
    if (waitpid(pid, &status, 0) != pid) {
        perror("start_timer: waitpid");
        exit(2);
    }
    clock_gettime(CLOCK_MONOTONIC, &end);
    if (!WIFEXITED(status)) {
        fprintf(stderr, "start_timer: %s did not exit (status %d)\n", argv[0], status);
        exit(1);
    }
    *status_out = WEXITSTATUS(status);
    return (double)(end.tv_sec - start.tv_sec) * 1e3 + (double)(end.tv_nsec - start.tv_nsec) / 1e6;
}

static void check(char **argv, int status, int expected) {
    if (status != expected) {
        fprintf(stderr, "start_timer: %s exited with %d, not %d\n", argv[0], status, expected);
        exit(1);
    }
}

static int compare(const void *a, const void *b) {
    double x = *(const double *)a, y = *(const double *)b;
    return (x > y) - (x < y);
}

static double median(double *values, int count) {
    qsort(values, (size_t)count, sizeof *values, compare);
    return count % 2 ? values[count / 2] : (values[count / 2 - 1] + values[count / 2]) / 2;
}

int main(int argc, char **argv) {
    if (argc < 6) {
        fprintf(stderr, "usage: start_timer <runs> <core> [--before <command...>] -- <reference...> -- <case...>\n");
        return 2;
    }
    int runs = atoi(argv[1]);
    core = atoi(argv[2]);
    char **before = NULL, **reference = NULL, **subject = NULL;
    int i = 3;
    if (strcmp(argv[i], "--before") == 0) {
        before = &argv[++i];
        while (i < argc && strcmp(argv[i], "--") != 0) {
            i++;
        }
    }
    if (i >= argc || strcmp(argv[i], "--") != 0) {
        fprintf(stderr, "start_timer: expected -- before the reference command\n");
        return 2;
    }
    argv[i++] = NULL;
    reference = &argv[i];
    while (i < argc && strcmp(argv[i], "--") != 0) {
        i++;
    }
    if (i >= argc - 1 || runs < 1) {
        fprintf(stderr, "start_timer: expected -- and the case command after the reference\n");
        return 2;
    }
    argv[i++] = NULL;
    subject = &argv[i];

    double *times = calloc((size_t)runs * 3, sizeof *times);
    if (times == NULL) {
        return 2;
    }
    double *references = times, *cases = times + runs, *ratios = times + 2 * runs;
    int first, status;
    run(reference, &status);
    check(reference, status, 0);
    if (before != NULL) {
        run(before, &status);
        check(before, status, 0);
    }
    run(subject, &first);
    for (int r = 0; r < runs; r++) {
        references[r] = run(reference, &status);
        check(reference, status, 0);
        if (before != NULL) {
            run(before, &status);
            check(before, status, 0);
        }
        cases[r] = run(subject, &status);
        check(subject, status, first);
        ratios[r] = cases[r] / references[r];
    }
    printf("%.1f\t%.1f\t%.3f\n", median(cases, runs), median(references, runs), median(ratios, runs));
    free(times);
    return 0;
}
