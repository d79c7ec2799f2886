"""A scanner left in keyboard mode types its chip numbers into the focused window."""
import os
import subprocess

import harness

CHIP = "964000123456789"


class KeyboardWedge(harness.DesktopTest):
    def tearDown(self):
        subprocess.run(["setxkbmap", "us"], check=False)
        super().tearDown()

    def typed(self, path):
        try:
            with open(path, encoding="utf-8") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def run_case(self, layout, end_code, end_key):
        settings_dir = os.path.join(self.desktop.env["XDG_CONFIG_HOME"], "Vela Scanner")
        os.makedirs(settings_dir, exist_ok=True)
        with open(os.path.join(settings_dir, "Vela Scanner.ini"), "w") as f:
            f.write(f"[Settings]\nWedgeEnd={end_code}\n")
        subprocess.run(["setxkbmap", layout], check=True)

        link = os.path.join(self.desktop.root.name, "scanner")
        companion = self.desktop.companion("--serial-port", "5=" + link)
        self.assertTrue(harness.wait_until(lambda: harness.visible_windows(harness.MAIN_WINDOW), 10))
        window = harness.visible_windows(harness.MAIN_WINDOW)[0]
        harness.xdotool("windowfocus", "--sync", window)
        # Advanced > Keyboard Wedge > Keyboard Wedge On, from the keyboard.
        harness.xdotool("key", "--delay", "150", "alt+a", "Right", "Return")

        scanner, _ = self.desktop.scanner("--serial", "12345", "--version", "W1", "--chip", "826012345678901")
        question = "Do you want to clear the scanned chips from memory?"
        self.assertTrue(harness.wait_until(lambda: question in harness.labels(), 8))
        harness.xdotool("key", "Return")
        self.assertTrue(harness.wait_until(lambda: not harness.visible_windows(harness.MAIN_WINDOW), 8),
                        "the window hides in keyboard mode")

        record = os.path.join(self.desktop.root.name, "typed.txt")
        self.desktop.start("vela-key-recorder", record)
        self.assertTrue(harness.wait_until(lambda: harness.visible_windows("Key Recorder"), 10))
        recorder = harness.visible_windows("Key Recorder")[0]
        harness.xdotool("windowfocus", "--sync", recorder)

        scanner.stdin.write(f"type {CHIP}\n")
        scanner.stdin.flush()
        self.assertTrue(harness.wait_until(lambda: self.typed(record) == CHIP + end_key, 5),
                        repr(self.typed(record)))
        self.assertIsNone(companion.poll())

    def test_us_layout_with_enter(self):
        self.run_case("us", 13, "\n")

    def test_french_layout_with_tab(self):
        self.run_case("fr", 9, "\t")


if __name__ == "__main__":
    harness.main()
