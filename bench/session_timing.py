#!/usr/bin/python3
"""Where the time of each command goes, from the timing logs that
`vela-session-bench --timing DIR` leaves: host-NAME.txt from the driver (its
writes and reads on the port) and sim-NAME.txt from vela-scanner-sim (its
reads, the commands with the moment the modelled line delivered their last
byte, and its writes). Both use the same steady clock.

Each exchange (the host's writes of one command, then its reads of the reply)
is cut into parts that add up to the time from the command's first write to
the next command's first write:

  up      the host's first write was called -> the simulator read the first bytes
  line    the command's and the reply's bytes at 10 bits a byte
  gaps    the line stood idle within the command: bytes reached the simulator late
  late    the reply's last byte was due at the host -> the simulator wrote it
  down    the simulator wrote the reply's last bytes -> the host had read them all
  turn    the host read the reply -> the host called the next command's first write

up + down is the test rig's pseudo-terminal (and the wake-ups at both ends),
late and gaps are the simulator's, turn is the host's. Waits the session
prescribes fall into turn; exchanges of more than 0.1 s are left out.
Usage: session_timing.py DIR NAME
"""
import bisect
import statistics
import sys

SECONDS_PER_BYTE = 10 / 115200


def load(path):
    with open(path) as f:
        return [(w, float(t), d) for w, t, d in (line.split() for line in f)]


def exchanges(host):
    """[(first write, written bytes, last read, read bytes)] in order."""
    out = []
    for what, time, n in host:
        n = int(n)
        if what == "hostwrite":
            if not out or out[-1][3] > 0:
                out.append([time, 0, None, 0])
            out[-1][1] += n
        elif out:
            out[-1][2] = time
            out[-1][3] += n
    return [e for e in out if e[3] > 0]


def main(directory, name):
    host = exchanges(load(f"{directory}/host-{name}.txt"))
    sim = load(f"{directory}/sim-{name}.txt")
    reads = [t for w, t, _ in sim if w == "read"]
    writes = [t for w, t, _ in sim if w == "write"]
    arrivals = [t for w, t, _ in sim if w == "command"]
    parts = {k: [] for k in ("up", "line", "gaps", "late", "down", "turn")}
    for i, (first_write, written, last_read, read) in enumerate(host[:-1]):
        next_write = host[i + 1][0]
        if next_write - first_write > 0.1:
            continue
        r = bisect.bisect_left(reads, first_write)
        a = bisect.bisect_left(arrivals, reads[r])
        w = bisect.bisect_right(writes, last_read) - 1
        if r >= len(reads) or a >= len(arrivals) or w < 0:
            continue
        arrival = arrivals[a]
        parts["up"].append(reads[r] - first_write)
        parts["line"].append((written + read) * SECONDS_PER_BYTE)
        parts["gaps"].append(arrival - reads[r] - written * SECONDS_PER_BYTE)
        parts["late"].append(writes[w] - (arrival + read * SECONDS_PER_BYTE))
        parts["down"].append(last_read - writes[w])
        parts["turn"].append(next_write - last_read)
    count = len(parts["up"])
    print(f"{name}: {count} exchanges")
    print(f"{'part':6} {'mean µs':>9} {'median':>9} {'p90':>9} {'max':>9} {'total s':>9}")
    for k, v in parts.items():
        v = sorted(v)
        print(f"{k:6} {statistics.mean(v) * 1e6:9.1f} {v[count // 2] * 1e6:9.1f} "
              f"{v[int(count * 0.9)] * 1e6:9.1f} {v[-1] * 1e6:9.1f} {sum(v):9.3f}")


if __name__ == "__main__":
    main(*sys.argv[1:3])
