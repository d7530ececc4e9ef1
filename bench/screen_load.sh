#!/usr/bin/env bash
# CPU and memory of the real game on an X server: the title, the music select screen and a play,
# each measured as CPU time of the game process (all its threads) per wall second over SECONDS
# seconds, with the resident memory at the select screen and its largest mappings. Reports only.
#   DISPLAY=:N bench/screen_load.sh [SECONDS] [RENDERER]
# Run from the repository after ./play --prepare, with an X server on DISPLAY (Xvfb :N -screen 0
# 1024x768x24 for a machine without GPU) and xdotool installed. RENDERER (auto, gpu or canvas) is
# written into a copy of game/system.ini for the run; default auto. The machine's load average is
# printed before and after: other work on the machine shows up in the figures.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
choice=${2:-auto}
: "${DISPLAY:?an X server is needed (DISPLAY)}"
ticks=$(getconf CLK_TCK)

folder=$(mktemp -d /tmp/zelvonia-load-XXXXXX)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$folder"' EXIT
ln -s "$PWD/game/dat" "$folder/dat"
printf '[Config]\nWIN_STYLE=3\nWIN_STYLE_ASKING=0\nKEY_0=33\nKEY_1=36\nKEY_2=32\nKEY_3=37\nRENDERER=%s\n' \
    "$choice" > "$folder/system.ini"

cpu_ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
# CPU % of one core over the next $seconds seconds.
measure() {
    local before after start end
    before=$(cpu_ticks); start=$(date +%s.%N)
    sleep "$seconds"
    after=$(cpu_ticks); end=$(date +%s.%N)
    awk -v t=$((after - before)) -v hz="$ticks" -v s="$start" -v e="$end" \
        'BEGIN { printf "%.1f", 100 * t / hz / (e - s) }'
}
# The game's window of the moment: a window opened only to ask the GL driver its name may come first.
press() {
    window=$(xdotool search --name ZELVONIA | tail -1)
    xdotool key --window "$window" "$1"
    sleep 0.3
}

# With SHOTS=folder, the screen as it looked at the end of each measurement (to see that the keys
# reached the game), photographed with ImageMagick's import.
shot() {
    if [ -n "${SHOTS:-}" ]; then
        mkdir -p "$SHOTS"
        import -window root "$SHOTS/$1.png"
    fi
}

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
(cd "$folder" && SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} exec "$OLDPWD/build/zelvonia") &
pid=$!
for _ in $(seq 60); do
    xdotool search --name ZELVONIA >/dev/null && break
    sleep 0.5
done
xdotool search --name ZELVONIA >/dev/null || { echo "no game window" >&2; exit 1; }
sleep 3
echo "title:  $(measure) % of one core"
shot title
press z
sleep 4
echo "select: $(measure) % of one core"
shot select
echo "select: resident $(awk '/VmRSS/ {print $2 / 1024 " MB"}' "/proc/$pid/status")"
echo "select: largest resident mappings (kB, mapping):"
awk '/^[0-9a-f]+-[0-9a-f]+ / { name = ($6 == "") ? "[anonymous]" : $6 }
     /^Rss:/ { rss[name] += $2 }
     END { for (n in rss) if (rss[n] >= 1024) printf "  %8d  %s\n", rss[n], n }' "/proc/$pid/smaps" | sort -rn | head -12
press z
sleep 1.5
press z
sleep 10
echo "play:   $(measure) % of one core"
shot play
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
