"""A second start of the companion hands over to the running one and ends."""
import subprocess

import harness


class SingleInstance(harness.DesktopTest):
    accessibility = False

    def test_second_start_shows_the_first_and_ends(self):
        first = self.desktop.companion()
        self.assertTrue(harness.wait_until(lambda: harness.visible_windows(harness.MAIN_WINDOW), 10),
                        "the first instance shows its window")

        second = self.desktop.companion()
        try:
            self.assertEqual(second.wait(20), 0, "the second instance ends with success")
        except subprocess.TimeoutExpired:
            self.fail("the second instance did not end")
        self.assertEqual(len(harness.visible_windows(harness.MAIN_WINDOW)), 1, "no second window")

        # The first instance acts on the request within half a second and clears it.
        self.assertTrue(harness.wait_until(lambda: self.desktop.settings().get("Show") == "False", 3),
                        f"Show reads {self.desktop.settings().get('Show')!r}")
        self.assertIsNone(first.poll(), "the first instance keeps running")
        self.assertTrue(harness.visible_windows(harness.MAIN_WINDOW))

        first.terminate()  # as at a logout: the program closes cleanly
        self.assertEqual(first.wait(10), 0)

    def test_lock_of_a_killed_instance_is_taken_over(self):
        first = self.desktop.companion()
        self.assertTrue(harness.wait_until(lambda: harness.visible_windows(harness.MAIN_WINDOW), 10))
        first.kill()
        first.wait()
        second = self.desktop.companion()
        self.assertTrue(harness.wait_until(lambda: harness.visible_windows(harness.MAIN_WINDOW), 10),
                        "a new instance starts after a crash")
        self.assertIsNone(second.poll())


if __name__ == "__main__":
    harness.main()
