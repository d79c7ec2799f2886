"""A second start of the companion hands over to the running one and ends."""
import subprocess

import harness


class SingleInstance(harness.DesktopTest):
    accessibility = False

    def test_second_start_shows_the_first_and_ends(self):
        first = self.desktop.companion()
        self.assertTrue(harness.wait_until(lambda: harness.visible_windows(harness.MAIN_WINDOW), 10),
                        "the first instance shows its window")

        # It says what it did, and which of its options the running one does not take up.
        told = "vela-companion: the companion is already running; its window is brought to the front.\n"
        cases = [([], told),
                 (["--online", "--server", "http://127.0.0.1:9/beta/", "--serial-port", "5=/tmp/my scanner"],
                  told + "vela-companion: not applied, as the running companion keeps its own options: "
                         "--online --server http://127.0.0.1:9/beta/ --serial-port '5=/tmp/my scanner'\n")]
        for options, expected in cases:
            with self.subTest(options=options):
                try:
                    second = subprocess.run([f"{harness.BIN}/vela-companion", *options], env=self.desktop.env,
                                            capture_output=True, text=True, timeout=20)
                except subprocess.TimeoutExpired:
                    self.fail("the second instance did not end")
                self.assertEqual((second.returncode, second.stdout, second.stderr), (0, "", expected))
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
