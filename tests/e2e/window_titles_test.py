"""Every window's title, as the X window system reports it, is its caption
and nothing more."""
import os

import harness

SHEET = os.path.realpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data",
                                      "chips_libreoffice.xlsx"))


class WindowTitles(harness.DesktopTest):
    def window(self, title):
        """The one visible window whose title is exactly `title`, once it is shown."""
        pattern = "^" + title.replace("(", "\\(").replace(")", "\\)").replace(".", "\\.") + "$"
        self.assertTrue(harness.wait_until(lambda: len(harness.visible_windows(pattern)) == 1, 10),
                        f"a window titled {title!r}; shown: {self.titles()}")
        return harness.visible_windows(pattern)[0]

    def titles(self):
        return [harness.xdotool("getwindowname", w).rstrip("\n") for w in harness.visible_windows(".")]

    def assertTitle(self, window, title):
        self.assertEqual(harness.xdotool("getwindowname", window).rstrip("\n"), title)

    def keys(self, window, *keys):
        harness.xdotool("windowfocus", "--sync", window)
        harness.xdotool("key", "--delay", "150", *keys)

    def closed(self, title):
        self.assertTrue(harness.wait_until(lambda: title not in self.titles(), 5), self.titles())

    def test_titles_are_the_captions_alone(self):
        self.desktop.companion("--enable-spreadsheet", "--server", "http://127.0.0.1:1/beta/")
        main = self.window("Vela Scanner V1.2")
        self.assertTitle(main, "Vela Scanner V1.2")

        # Ctrl+J, a line feed: the test-mode switch's box and input box.
        self.keys(main, "ctrl+j")
        box = self.window("Vela Scanner")
        self.assertTitle(box, "Vela Scanner")
        self.keys(box, "Return")
        code = self.window("Authorization code required")
        self.assertTitle(code, "Authorization code required")
        self.keys(code, "Escape")
        self.closed("Authorization code required")

        # Help > About, the last item of the Help menu.
        self.keys(main, "alt+h", "Up", "Return")
        about = self.window("About Vela Scanner")
        self.assertTitle(about, "About Vela Scanner")
        # Change Registration, the button after OK: its question, then the form.
        self.keys(about, "Tab", "space")
        question = self.window("Vela Scanner")
        self.assertTitle(question, "Vela Scanner")
        self.keys(question, "alt+y")
        form = self.window("Vela Scanner Registration")
        self.assertTitle(form, "Vela Scanner Registration")
        self.keys(form, "Escape")
        leaving = self.window("Registration not complete")
        self.assertTitle(leaving, "Registration not complete")
        self.keys(leaving, "alt+y")
        self.closed("Vela Scanner Registration")

        # Help > Check For Updates.
        self.keys(main, "alt+h", "Down", "Return")
        update = self.window("Check for Updates")
        self.assertTitle(update, "Check for Updates")
        self.keys(update, "Escape")
        self.closed("Check for Updates")

        # Advanced > Keyboard Wedge > Keyboard Wedge Setup.
        self.keys(main, "alt+a", "Right", "Down", "Return")
        wedge = self.window("Keyboard Wedge Setup")
        self.assertTitle(wedge, "Keyboard Wedge Setup")
        self.keys(wedge, "Escape")
        self.closed("Keyboard Wedge Setup")

        # File > Open, the spreadsheet named in the open dialog.
        self.keys(main, "alt+f", "Return")
        opener = self.window("Open")
        harness.xdotool("windowfocus", "--sync", opener)
        harness.xdotool("type", "--delay", "20", SHEET)
        harness.xdotool("key", "Return")
        loaded = "Vela Scanner - Loaded " + SHEET
        self.assertTrue(harness.wait_until(lambda: loaded in self.titles(), 10), self.titles())
        self.assertTitle(main, loaded)


if __name__ == "__main__":
    harness.main()
