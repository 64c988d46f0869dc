package quorvane.Kiravel.gamepad;

/** Calls every entry point of a freshly loaded bridge before any start, one result a line. */
public final class CallOrderProbe {
    private CallOrderProbe() {
    }

    public static void main(String[] args) {
        System.out.println("poll " + DesktopGamepads.poll(new int[64]));
        System.out.println("poll null " + DesktopGamepads.poll(null));
        System.out.println("name " + DesktopGamepads.name(1));
        System.out.println("button " + DesktopGamepads.pretendButton(0, true));
        System.out.println("axis " + DesktopGamepads.pretendAxis(0, 100));
        DesktopGamepads.pretendUnplug();
        System.out.println("plug " + DesktopGamepads.pretendPlug(0x045e, 0x028e));
        System.out.println("button " + DesktopGamepads.pretendButton(0, true));
        DesktopGamepads.stop();
        DesktopGamepads.stop();
        System.out.println("start " + DesktopGamepads.start());
        System.out.println("poll " + DesktopGamepads.poll(new int[64]));
        DesktopGamepads.stop();
        System.out.println("start " + DesktopGamepads.start());
        DesktopGamepads.stop();
        System.out.println("done");
    }
}
