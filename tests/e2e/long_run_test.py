"""The companion over many plug and unplug cycles: every chip of every
download saved exactly once and in order, no descriptor left open and
resident memory within a bound. VELA_LONG_RUN_CYCLES sets the number of
cycles (default 3; the recorded run used 500)."""
import os
import random

import harness

CYCLES = int(os.environ.get("VELA_LONG_RUN_CYCLES", "3"))
QUESTION = "Do you want to clear the scanned chips from memory?"
# Resident memory may grow from the first cycle to the last by a fixed amount
# (caches first filled later, the allocator's arenas) and a little per cycle
# (the chip list and log keep every download): a Release build grows by about
# 12 KiB a cycle, so what grows faster than this is kept by mistake.
GROWTH_KIB = 2048
GROWTH_PER_CYCLE_KIB = 64


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def sanitizer_runtime(pid):
    """The sanitizer runtime the program runs with, or None. Under one, resident
    memory is the sanitizer's as much as the program's: AddressSanitizer holds
    freed memory back in quarantine, and its leak check is the one that counts."""
    with open(f"/proc/{pid}/maps") as maps:
        libraries = maps.read()
    return next((runtime for runtime in ("libasan", "libtsan") if runtime in libraries), None)


def open_descriptors(pid):
    return len(os.listdir(f"/proc/{pid}/fd"))


class LongRun(harness.DesktopTest):
    def test_plug_cycles_lose_nothing(self):
        link = os.path.join(self.desktop.root.name, "scanner")
        companion = self.desktop.companion("--serial-port", "5=" + link)
        self.assertTrue(harness.wait_until(lambda: harness.visible_windows(harness.MAIN_WINDOW), 10))
        generator = random.Random(2026)
        scanned = []
        memory = []
        descriptors = []
        for cycle in range(CYCLES):
            # Countries from 4 on (r5 of 0 marks another chip kind), 38-bit identifiers.
            chips = [f"{generator.randrange(4, 1000):03d}{generator.randrange(2**38):012d}"
                     for _ in range(generator.randrange(1, 6))]
            args = ["--serial", str(10000 + cycle)]
            for chip in chips:
                args += ["--chip", chip]
            scanner, _ = self.desktop.scanner(*args)
            self.assertTrue(harness.wait_until(lambda: QUESTION in harness.labels(), 10), f"cycle {cycle}")
            harness.xdotool("key", "Return")
            self.assertTrue(harness.wait_until(
                lambda: "Progress: Scanner connected, safe to remove" in harness.labels(), 10), f"cycle {cycle}")
            scanned += chips
            scanner.terminate()
            scanner.communicate(timeout=5)
            self.assertTrue(harness.wait_until(lambda: "Progress: No scanner attached" in harness.labels(), 5))
            if cycle in (0, CYCLES - 1):
                memory.append(resident_kib(companion.pid))
                descriptors.append(open_descriptors(companion.pid))

        saved = os.path.join(self.desktop.root.name, "all-chips.txt")
        window = harness.visible_windows(harness.MAIN_WINDOW)[0]
        lines = harness.save_scan_log(self, window, saved).split("\r\n")
        self.assertEqual([line.split()[0] for line in lines if line], scanned)
        self.assertEqual(lines[-2:], ["", ""], "the file ends with an empty line")

        report = (f"cycles {CYCLES}, chips scanned {len(scanned)}, saved {len([l for l in lines if l])}, "
                  f"resident KiB {memory[0]} -> {memory[-1]}, descriptors {descriptors[0]} -> {descriptors[-1]}")
        print(report)
        with open(os.environ.get("VELA_LONG_RUN_REPORT", os.devnull), "w") as out:
            out.write(report + "\n")
        self.assertLessEqual(descriptors[-1], descriptors[0], "no descriptor is left open per cycle")
        with self.subTest("resident memory"):
            runtime = sanitizer_runtime(companion.pid)
            if runtime:
                self.skipTest(f"the program runs with {runtime}, whose resident memory is not the program's")
            self.assertLessEqual(memory[-1] - memory[0], GROWTH_KIB + GROWTH_PER_CYCLE_KIB * (CYCLES - 1),
                                 "resident memory kept within its bound")
        self.assertIsNone(companion.poll())


if __name__ == "__main__":
    harness.main()
