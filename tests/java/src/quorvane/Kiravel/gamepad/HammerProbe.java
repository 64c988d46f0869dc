package quorvane.Kiravel.gamepad;

import java.util.Random;
import java.util.concurrent.atomic.AtomicBoolean;
import java.util.concurrent.atomic.AtomicReference;

/**
 * Four threads call every entry point at once: one loops stop, start, pretendPlug (the loop that
 * hung inside SDL's locks while another thread polled), and three, two of them mostly polling,
 * make random calls of every kind until it is done. Prints "done" and how many calls were made.
 */
public final class HammerProbe {
    private static final int RESTARTS = 1500;

    private HammerProbe() {
    }

    public static void main(String[] args) throws InterruptedException {
        AtomicBoolean restarting = new AtomicBoolean(true);
        AtomicReference<Throwable> failure = new AtomicReference<>();
        long[] calls = new long[4];
        Thread[] threads = new Thread[4];
        threads[0] = new Thread(() -> {
            for (int i = 0; i < RESTARTS; i++) {
                DesktopGamepads.stop();
                DesktopGamepads.start();
                DesktopGamepads.pretendPlug(0x045e, 0x028e);
                calls[0] += 3;
            }
            restarting.set(false);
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
            });
        }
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
