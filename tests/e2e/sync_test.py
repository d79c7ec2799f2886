"""Online: a scanner plugged in is synchronised with the web service, its lost list written."""
import os
import re
import struct
import subprocess

import harness

COUNTRY = 826
SCANNED = ["826000000000111", "826000000000222"]
SERVER_TIME = 1700000000
# The service's history of the owner's country's lost list: (time, chip, action, status).
HISTORY = [
    (1600000000, "826000000000111", 1, 3),
    (1600000000, "826000000000500", 1, 1),
    (1600000000, "826000000000501", 2, 1),
    (1600000000, "250000000000777", 1, 1),  # another country's
    (1650000000, "826000000000500", 100, 0),
    (1650000000, "001004328719365", 1, 9),
]
ORGANISATION = "Vale Racing Club|01632 960001"
SCANNER_MEMORY = 32 * 65536  # an "H2" scanner
CACHE_COUNT_OFFSET = 2524826


def service_list():
    """The numbers the service lists for the owner's country, each once."""
    listed = {}
    for _, chip, action, _ in HISTORY:
        if chip.startswith("250"):
            continue
        listed[int(chip)] = action in (1, 2)
    return sorted(value for value, present in listed.items() if present)


def registration_file(country):
    """The registration record as the program stores it: texts with 16-bit lengths, the country in between."""
    def text(value):
        data = value.encode("cp1252")
        return struct.pack("<H", len(data)) + data
    fields = ["Ann Smith", "1 High St", "ann@example.org", "Newmarket", "Suffolk"]
    return b"".join(text(f) for f in fields) + struct.pack("<h", country) + text("CB8 0AA") + text("01632 960000")


def replay_flash(commands):
    """The scanner's memory after the printed commands: erases and NOR-flash writes (bits only cleared,
    a write wrapping round within its 256-byte page)."""
    memory = bytearray(b"\xff" * SCANNER_MEMORY)
    for line in commands:
        parts = line.split()
        if not parts:
            continue
        code, args = parts[0], [int(p, 16) for p in parts[1:]]
        if code == "CE":
            memory[:] = b"\xff" * SCANNER_MEMORY
        elif code == "SE":
            start = ((args[0] << 16 | args[1] << 8 | args[2]) // 4096) * 4096
            memory[start:start + 4096] = b"\xff" * 4096
        elif code == "WR":
            address = args[0] << 16 | args[1] << 8 | args[2]
            page = address - address % 256
            for i, byte in enumerate(args[3:]):
                at = page + (address - page + i) % 256
                memory[at] &= byte
    return memory


def lost_list(memory):
    """The lost list's entries from address 0 up to the first erased one: (value, status)."""
    entries = []
    for at in range(0, 31 * 65536 + 0xA000, 7):
        entry = memory[at:at + 7]
        if entry == b"\xff" * 7:
            break
        high = 0 if entry[0] == 255 else entry[0]
        country = high * 4 + (entry[1] >> 6)
        identifier = (entry[1] & 0x3F) << 32 | entry[2] << 24 | entry[3] << 16 | entry[4] << 8 | entry[5]
        entries.append((country * 10**12 + identifier, entry[6]))
    return entries


def cached_list(path):
    with open(path, "rb") as f:
        data = f.read()
    time_stamp, = struct.unpack_from("<d", data, 0)
    count, = struct.unpack_from("<i", data, CACHE_COUNT_OFFSET)
    values = struct.unpack_from(f"<{count}d", data, 8)
    statuses = struct.unpack_from(f"<{count}h", data, 8 + 250001 * 8)
    return time_stamp, [(int(v), s) for v, s in zip(values, statuses)]


class Sync(harness.DesktopTest):
    def start_service(self):
        lines = [f"server-time={SERVER_TIME}", f"organisation={COUNTRY} {ORGANISATION}"]
        for time, chip, action, status in HISTORY:
            country = 250 if chip.startswith("250") else COUNTRY
            lines.append(f"lost={country} {time} {chip} {action} {status}")
        return self.desktop.service(*lines)

    def test_first_sync_writes_the_services_list_into_the_scanner(self):
        service, url = self.start_service()
        os.makedirs(self.desktop.data_dir)
        with open(os.path.join(self.desktop.data_dir, "CSLREG.csf"), "wb") as f:
            f.write(registration_file(COUNTRY))
        link = os.path.join(self.desktop.root.name, "scanner")
        companion = self.desktop.companion("--online", "--server", url, "--serial-port", "5=" + link)
        self.assertTrue(harness.wait_until(lambda: harness.visible_windows(harness.MAIN_WINDOW), 10))

        args = ["--serial", "12345", "--version", "H2"]
        for chip in SCANNED:
            args += ["--chip", chip]
        scanner, _ = self.desktop.scanner(*args)
        self.assertTrue(harness.wait_until(
            lambda: "Progress: Scanner connected, safe to remove" in harness.labels(), 20),
            harness.labels())

        # What a person sees: the chips, the lost one marked, and when the list was last brought up to date.
        lines = [name.split() for role, name in harness.accessible_tree() if role == "list item"]
        self.assertEqual(lines, [[SCANNED[0], "Yes"], [SCANNED[1]]])
        labels = harness.labels()
        self.assertTrue(any(re.fullmatch(r"Last Update: 10.08.07 11.05.42", label) for label in labels), labels)

        scanner.terminate()  # unplugged
        output, _ = scanner.communicate(timeout=5)
        commands = output.splitlines()[1:]
        self.assertEqual(commands[:6], ["PA", "SN", "VR", "VY 02", "SC", "TN"])
        self.assertIn("UP", commands)
        self.assertIn("TW 65 53 F1 00", commands)  # the server time
        self.assertEqual(commands[-7:], ["CC", "SE 1F A0 00", "SE 1F B0 00", "SE 1F C0 00", "SE 1F D0 00", "EF", "LP"])

        scanner_list = lost_list(replay_flash(commands))
        self.assertEqual(sorted(value for value, _ in scanner_list if value > 0), service_list())
        time_stamp, cache = cached_list(os.path.join(self.desktop.data_dir, "CSM00012345.csf"))
        self.assertEqual(cache, scanner_list)
        self.assertEqual(time_stamp, SERVER_TIME)
        self.assertFalse(os.path.exists(os.path.join(self.desktop.data_dir, "CSM00012345.err")))

        service.terminate()
        requests, _ = service.communicate(timeout=5)
        self.assertIn("GET /beta/scanreg.php?d=Ann+Smith&a=1+High+St&b=ann%40example%2Eorg&y=Newmarket&w=Suffolk"
                      "&c=826&p=CB8+0AA&n=01632+960000&s=12345", requests)
        self.assertIn("POST /beta/upscan.php body=serial number=12345|826000000000111|826000000000222|", requests)
        self.assertIn("GET /beta/getlost.php?d=1186743942&c=826&v=H2", requests)
        self.assertIn("GET /beta/getorganisations.php?c=826", requests)
        self.assertIsNone(companion.poll())


if __name__ == "__main__":
    harness.main()
