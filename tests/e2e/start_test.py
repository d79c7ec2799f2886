"""Starting the companion where it cannot do what it was asked: started
hidden on a desktop with no notification area it shows its window, as no
tray icon could bring it back; with no graphical session at all it says so
and ends with status 1, and on a display it has to itself it starts."""
import subprocess
import time
import unittest

import harness


class HiddenStart(unittest.TestCase):
    def test_hidden_only_where_a_tray_icon_can_bring_it_back(self):
        for tray in (True, False):
            with self.subTest(notification_area=tray):
                desktop = harness.Desktop(accessibility=True)
                self.addCleanup(desktop.close)
                area = desktop.notification_area() if tray else None
                companion = desktop.companion("--hidden")
                if tray:
                    # Its icon docked, the program is up: it stays hidden past
                    # its first looks for a second start (twice a second).
                    self.assertTrue(harness.wait_until(lambda: area.docked, 10), "the icon is in the tray")
                    shown = set()
                    settled = time.monotonic() + 2
                    while time.monotonic() < settled:
                        shown.update(harness.accessible_windows())
                        shown.update(harness.process_windows(companion))
                        time.sleep(0.1)
                    self.assertEqual(shown, set(), "hidden in the tray")
                else:
                    self.assertTrue(harness.wait_until(lambda: harness.visible_windows(harness.MAIN_WINDOW), 10),
                                    "no tray: the window shows")
                    self.assertEqual(harness.accessible_windows(), [("frame", harness.MAIN_WINDOW)])
                self.assertIsNone(companion.poll())
                desktop.close()


class GraphicalSession(harness.DesktopTest):
    accessibility = False

    def test_says_it_needs_a_graphical_session_and_ends_with_status_1(self):
        start = "vela-companion: cannot show its window: there is no graphical session ("
        end = "). Start it from a desktop session.\n"
        cases = [({}, "DISPLAY is not set, WAYLAND_DISPLAY is not set"),
                 ({"DISPLAY": ":77"}, "the X display :77 cannot be opened, WAYLAND_DISPLAY is not set"),
                 ({"WAYLAND_DISPLAY": "wayland-77"}, "DISPLAY is not set, the Wayland display wayland-77 does not answer")]
        for variables, reasons in cases:
            with self.subTest(variables=variables):
                env = dict(self.desktop.env)
                for name in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
                    env.pop(name, None)
                env.update(variables)
                ended = subprocess.run([f"{harness.BIN}/vela-companion", "--data-dir", self.desktop.data_dir], env=env,
                                       capture_output=True, text=True, timeout=20)
                self.assertEqual((ended.returncode, ended.stdout, ended.stderr), (1, "", start + reasons + end))

    def test_starts_on_a_display_where_it_is_the_only_client(self):
        # As under xinit or a bare Xvfb. An X server resets itself when its
        # last client leaves, so the program's look for a display holds its
        # connection until Qt has made its own (a start raced the reset and
        # failed now and then before).
        server = subprocess.Popen(["Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "800x600x24"],
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.addCleanup(server.wait)
        self.addCleanup(server.terminate)
        display = ":" + server.stdout.readline().strip()
        env = dict(self.desktop.env, DISPLAY=display)
        env.pop("XAUTHORITY", None)
        companion = subprocess.Popen([f"{harness.BIN}/vela-companion", "--data-dir", self.desktop.data_dir], env=env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(companion.wait)
        self.addCleanup(companion.terminate)
        window = lambda: subprocess.run(["xdotool", "search", "--onlyvisible", "--name", harness.MAIN_WINDOW], env=env,
                                        capture_output=True, text=True).stdout.split()
        self.assertTrue(harness.wait_until(window, 10), "the window is on that display")
        self.assertIsNone(companion.poll())


if __name__ == "__main__":
    harness.main()
