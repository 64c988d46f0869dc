package quorvane.Kiravel.gamepad;

import java.util.Random;
import java.util.concurrent.atomic.AtomicBoolean;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.concurrent.atomic.AtomicReference;

/**
 * Four threads call every entry point at once: one loops stop, start, pretendPlug (the loop that
 * hung inside SDL's locks while another thread polled), and three, two of them mostly polling,
 * make random calls of every kind until it is done. Prints "done" and how many calls were made.
 * A hang (the calls made no progress for a minute: a restart takes well under a second even
 * emulated on a loaded machine) prints every thread's stack and exits with status 1, so the test
 * names where it hangs rather than waiting out its bound.
 */
public final class HammerProbe {
    private static final int RESTARTS = 1500;
    private static final long STUCK_MILLIS = 60_000;

    private HammerProbe() {
    }

    public static void main(String[] args) throws InterruptedException {
        AtomicBoolean restarting = new AtomicBoolean(true);
        AtomicReference<Throwable> failure = new AtomicReference<>();
        // Restarts done, then threads ended: a count that stands still for a minute is a hang.
        AtomicInteger progress = new AtomicInteger();
        long[] calls = new long[4];
        Thread[] threads = new Thread[4];
        threads[0] = new Thread(() -> {
            for (int i = 0; i < RESTARTS; i++) {
                DesktopGamepads.stop();
                DesktopGamepads.start();
                DesktopGamepads.pretendPlug(0x045e, 0x028e);
                calls[0] += 3;
                progress.incrementAndGet();
            }
            restarting.set(false);
            progress.incrementAndGet();
        });
        for (int t = 1; t < threads.length; t++) {
            int thread = t;
            int pollShare = thread < 3 ? 70 : 20;
            threads[t] = new Thread(() -> {
                Random random = new Random(thread);
                int[] records = new int[4 * 16];
                while (restarting.get()) {
                    randomCall(random, pollShare, records);
                    calls[thread]++;
                }
                progress.incrementAndGet();
            });
        }
        watchForAHang(progress);
        for (Thread thread : threads) {
            thread.setUncaughtExceptionHandler((which, e) -> failure.compareAndSet(null, e));
            thread.start();
        }
        for (Thread thread : threads) {
            thread.join();
        }
        DesktopGamepads.stop();
        if (failure.get() != null) {
            failure.get().printStackTrace(System.out);
            return;
        }
        System.out.println("done " + (calls[0] + calls[1] + calls[2] + calls[3] > RESTARTS * 3));
    }

    private static void watchForAHang(AtomicInteger progress) {
        Thread watchdog = new Thread(() -> {
            int seen = -1;
            while (true) {
                try {
                    Thread.sleep(STUCK_MILLIS);
                } catch (InterruptedException e) {
                    return;
                }
                int now = progress.get();
                if (now == seen) {
                    System.out.println("stuck: no progress in " + STUCK_MILLIS / 1000 + " s, at " + now + " of "
                            + (RESTARTS + 4) + " steps (the restarts, then each thread's end)");
                    Thread.getAllStackTraces().forEach((thread, stack) -> {
                        System.out.println(thread.getName() + " " + thread.getState());
                        for (StackTraceElement frame : stack) {
                            System.out.println("    at " + frame);
                        }
                    });
                    System.out.flush();
                    Runtime.getRuntime().halt(1);
                }
                seen = now;
            }
        }, "kiravel-hammer-watchdog");
        watchdog.setDaemon(true);
        watchdog.start();
    }

    private static void randomCall(Random random, int pollShare, int[] records) {
        int op = random.nextInt(100);
        if (op < pollShare) {
            DesktopGamepads.poll(records);
            return;
        }
        switch (op % 8) {
            case 0 -> DesktopGamepads.name(random.nextInt(64));
            case 1 -> DesktopGamepads.pretendPlug(random.nextInt(0x10000), random.nextInt(0x10000));
            case 2 -> DesktopGamepads.pretendButton(random.nextInt(27), random.nextBoolean());
            case 3 -> DesktopGamepads.pretendAxis(random.nextInt(7), random.nextInt(65536) - 32768);
            case 4 -> DesktopGamepads.pretendUnplug();
            case 5 -> DesktopGamepads.stop();
            case 6 -> DesktopGamepads.start();
            default -> DesktopGamepads.poll(records);
        }
    }
}
