"""File > Save through the real save dialog: its title, its one filter, the
proposed name, and a file named exactly as accepted."""
import datetime
import os
import re

import harness

PROPOSED = re.compile(r"^(\d\d)_(\d\d)_(\d\d)_(\d\d)_(\d\d)_Chip_Numbers$")


class SaveDialog(harness.DesktopTest):
    def open_save_dialog(self, main):
        harness.xdotool("windowfocus", "--sync", main)
        harness.xdotool("key", "--delay", "150", "alt+f", "Up", "Return")  # Save, the last item of File
        self.assertTrue(harness.wait_until(lambda: harness.visible_windows("^Save As$"), 10))
        dialog = harness.visible_windows("^Save As$")[0]
        self.assertEqual(harness.xdotool("getwindowname", dialog).rstrip("\n"), "Save As")
        return dialog

    def saved_files(self, folder):
        return sorted(f for f in os.listdir(folder) if not f.startswith("."))

    def test_proposed_name_filter_and_no_added_extension(self):
        # The dialog opens in the home folder.
        home = os.path.join(self.desktop.root.name, "home")
        os.makedirs(home)
        self.desktop.env["HOME"] = home
        self.desktop.companion()
        self.assertTrue(harness.wait_until(lambda: harness.visible_windows("^" + re.escape(harness.MAIN_WINDOW) + "$"), 10))
        main = harness.visible_windows("^" + re.escape(harness.MAIN_WINDOW) + "$")[0]

        before = datetime.datetime.now().replace(second=0, microsecond=0)
        dialog = self.open_save_dialog(main)
        tree = harness.accessible_tree()
        self.assertIn(("combo box", "All Files (*.txt)"), tree, "the one filter, as a screen reader reads it")
        filters = [name for role, name in tree if role == "list item" and "(*" in name]
        self.assertEqual(filters, ["All Files (*.txt)"])

        harness.xdotool("windowfocus", "--sync", dialog)
        harness.xdotool("key", "Return")  # the proposed name, as it stands
        self.assertTrue(harness.wait_until(lambda: self.saved_files(home), 5))
        after = datetime.datetime.now()
        [name] = self.saved_files(home)
        match = PROPOSED.match(name)
        self.assertIsNotNone(match, name)
        day, month, year, hour, minute = (int(g) for g in match.groups())
        proposed_at = datetime.datetime(2000 + year, month, day, hour, minute)
        self.assertTrue(before <= proposed_at <= after, (before, name, after))
        with open(os.path.join(home, name), "rb") as f:
            self.assertEqual(f.read(), b"\r\n")

        # A name typed with another ending is kept as typed too.
        dialog = self.open_save_dialog(main)
        harness.xdotool("windowfocus", "--sync", dialog)
        harness.xdotool("key", "ctrl+a")
        harness.xdotool("type", "--delay", "20", os.path.join(home, "chips.csv"))
        harness.xdotool("key", "Return")
        self.assertTrue(harness.wait_until(lambda: "chips.csv" in self.saved_files(home), 5), self.saved_files(home))
        self.assertEqual(self.saved_files(home), sorted([name, "chips.csv"]))


if __name__ == "__main__":
    harness.main()
