/**
 * Not API: how {@code DesktopGamepads} finds, checks and loads its native library (the platform
 * this JVM runs on, the jar's copy and the folders it may use, the file checks). The module does
 * not export this package; on the class path its classes are visible but may change in any release.
 */
package quorvane.Kiravel.gamepad.internal.loader;
