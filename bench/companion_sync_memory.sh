#!/bin/bash
# Peak resident memory of vela-companion through the largest sync session: a
# scanner with 3,100 scanned chips and 250,001 entries on its lost list, no
# cache on the host, so that the session rebuilds the cache from the
# scanner's list ("UP"). The simulator is not paced: the memory does not
# depend on the line's speed.
# Usage: bench/companion_sync_memory.sh BIN_DIR WORK_DIR
set -euo pipefail
bin=$1
work=$2
rm -rf "$work"
mkdir -p "$work/service" "$work/data"
echo "server-time=1700000000" > "$work/service/service.txt"
# A registered owner: texts with 16-bit lengths, the country in between.
python3 - "$work/data/CSLREG.csf" <<'PY'
import struct, sys
def text(value):
    data = value.encode("cp1252")
    return struct.pack("<H", len(data)) + data
fields = ["Ann Smith", "1 High St", "ann@example.org", "Newmarket", "Suffolk"]
with open(sys.argv[1], "wb") as f:
    f.write(b"".join(text(v) for v in fields) + struct.pack("<h", 826) + text("CB8 0AA") + text("01632 960000"))
PY
"$bin/vela-service-sim" --port 0 --data "$work/service" > "$work/service.log" 2>&1 &
service=$!
for _ in $(seq 50); do grep -q http "$work/service.log" && break; sleep 0.1; done
url=$(grep -o 'http://127.0.0.1:[0-9]*/' "$work/service.log" | head -1)beta/
"$bin/vela-scanner-sim" --link "$work/scanner" --lost 250001 --scans 3100 < /dev/null > "$work/scanner.log" 2>&1 &
scanner=$!
QT_QPA_PLATFORM=offscreen /usr/bin/time -v "$bin/vela-companion" --data-dir "$work/data" --online --server "$url" \
  --serial-port "7=$work/scanner" > "$work/companion.log" 2> "$work/time.txt" &
timed=$!
for _ in $(seq 600); do grep -q "^LP" "$work/scanner.log" && break; sleep 0.5; done
sleep 3
kill -TERM "$(pgrep -P "$timed")"
wait "$timed" || true
kill "$scanner" "$service"
echo "commands: $(grep -cE '^[A-Z]{2}' "$work/scanner.log"), cache file: $(stat -c %s "$work/data/CSM00012345.csf") bytes"
grep "Maximum resident" "$work/time.txt"
