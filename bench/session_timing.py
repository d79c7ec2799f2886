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
late and gaps are the simulator's, turn is the host's. The waits the session
prescribes fall into turn, so the table of parts leaves out exchanges of more
than 0.1 s; the rig's total counts every exchange. Given the scenario's
measured time and limit (the driver's table), the host's overhead is what
remains of the measured time after the limit and the rig's total.
Usage: session_timing.py DIR NAME [MEASURED LIMIT]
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


def main(directory, name, measured, limit):
    host = exchanges(load(f"{directory}/host-{name}.txt"))
    sim = load(f"{directory}/sim-{name}.txt")
    reads = [t for w, t, _ in sim if w == "read"]
    writes = [t for w, t, _ in sim if w == "write"]
    arrivals = [t for w, t, _ in sim if w == "command"]
    parts = {k: [] for k in ("up", "line", "gaps", "late", "down", "turn")}
    rig = 0.0
    for i, (first_write, written, last_read, read) in enumerate(host):
        next_write = host[i + 1][0] if i + 1 < len(host) else None
        r = bisect.bisect_left(reads, first_write)
        if r >= len(reads):
            continue
        a = bisect.bisect_left(arrivals, reads[r])
        w = bisect.bisect_right(writes, last_read) - 1
        if a >= len(arrivals) or w < 0:
            continue
        arrival = arrivals[a]
        exchange = {
            "up": reads[r] - first_write,
            "line": (written + read) * SECONDS_PER_BYTE,
            "gaps": arrival - reads[r] - written * SECONDS_PER_BYTE,
            "late": writes[w] - (arrival + read * SECONDS_PER_BYTE),
            "down": last_read - writes[w],
        }
        rig += exchange["up"] + exchange["gaps"] + exchange["late"] + exchange["down"]
        if next_write is not None and next_write - first_write <= 0.1:
            exchange["turn"] = next_write - last_read
            for k, v in exchange.items():
                parts[k].append(v)
    count = len(parts["up"])
    print(f"{name}: {len(host)} exchanges, {count} of them under 0.1 s")
    print(f"{'part':6} {'mean µs':>9} {'median':>9} {'p90':>9} {'max':>9} {'total s':>9}")
    for k, v in parts.items():
        v = sorted(v)
        print(f"{k:6} {statistics.mean(v) * 1e6:9.1f} {v[count // 2] * 1e6:9.1f} "
              f"{v[int(count * 0.9)] * 1e6:9.1f} {v[-1] * 1e6:9.1f} {sum(v):9.3f}")
    print(f"rig (up + gaps + late + down) over every exchange: {rig:.3f} s")
    if measured is not None:
        host_share = measured - limit - rig
        print(f"host: {measured:.3f} - {limit:.3f} - {rig:.3f} = {host_share:.3f} s, "
              f"{host_share / limit * 100:.2f} % of the limit")


if __name__ == "__main__":
    extra = [float(x) for x in sys.argv[3:5]]
    main(sys.argv[1], sys.argv[2], *(extra or [None, None]))
