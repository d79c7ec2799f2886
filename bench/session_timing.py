#!/usr/bin/python3
"""Where the time of each command goes, from the timing logs that
`vela-session-bench --timing DIR` leaves (host-NAME.txt from the driver,
sim-NAME.txt from vela-scanner-sim). Both use the same steady clock.

For every command the simulator carried out:
  up      the host's last write returned -> the simulator read the last byte
  pacing  the simulator read the last byte -> the modelled line delivered it
  wake    the reply's first byte was due at the host -> the simulator's wait ended
  late    the reply's first byte was due at the host -> the simulator wrote it
  down    the simulator wrote the reply's first bytes -> the host read them
  turn    the host read the reply's last bytes -> the host's next write returned
Usage: session_timing.py DIR NAME
"""
import bisect
import statistics
import sys

SECONDS_PER_BYTE = 10 / 115200


def load(path):
    events = []
    with open(path) as f:
        for line in f:
            what, time, detail = line.split()
            events.append((what, float(time), detail))
    return events


def times(events, what):
    return [t for w, t, _ in events if w == what]


def main(directory, name):
    host = load(f"{directory}/host-{name}.txt")
    sim = load(f"{directory}/sim-{name}.txt")
    host_writes, host_reads = times(host, "hostwrite"), times(host, "hostread")
    sim_reads, sim_writes, sim_wakes = times(sim, "read"), times(sim, "write"), times(sim, "wake")
    parts = {k: [] for k in ("up", "pacing", "wake", "late", "down", "turn")}
    for what, arrival, code in sim:
        if what != "command":
            continue
        i = bisect.bisect_right(sim_reads, arrival) - 1  # the read that completed it came before its arrival
        read = max(t for t in sim_reads[max(0, i - 300):i + 1] if t <= arrival)
        w = bisect.bisect_right(sim_writes, read)
        if w == len(sim_writes):
            continue
        written = sim_writes[w]
        hw = bisect.bisect_right(host_writes, read) - 1
        hr = bisect.bisect_left(host_reads, written)
        if hw < 0 or hr == len(host_reads):
            continue
        # the reply's last read before the host writes again
        nxt = bisect.bisect_right(host_writes, host_reads[hr])
        last_read = host_reads[bisect.bisect_left(host_reads, host_writes[nxt]) - 1] if nxt < len(host_writes) else None
        parts["up"].append(read - host_writes[hw])
        parts["pacing"].append(arrival - read)
        parts["wake"].append(sim_wakes[w] - (arrival + SECONDS_PER_BYTE))
        parts["late"].append(written - (arrival + SECONDS_PER_BYTE))
        parts["down"].append(host_reads[hr] - written)
        if last_read is not None:
            parts["turn"].append(host_writes[nxt] - last_read)
    print(f"{name}: {len(parts['up'])} commands")
    print(f"{'part':8} {'mean µs':>9} {'median':>9} {'p90':>9} {'max':>9} {'total s':>9}")
    for k, v in parts.items():
        if not v:
            continue
        v = sorted(v)
        print(f"{k:8} {statistics.mean(v) * 1e6:9.1f} {v[len(v) // 2] * 1e6:9.1f} "
              f"{v[int(len(v) * 0.9)] * 1e6:9.1f} {v[-1] * 1e6:9.1f} {sum(v):9.3f}")


if __name__ == "__main__":
    main(*sys.argv[1:3])
