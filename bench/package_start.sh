#!/usr/bin/env bash
# Measures what a new player waits for: the time from `dpkg -i` of the package to the game's first
# frame on an X display, started as the desktop entry starts it, by a user who never ran it.
#   bench/package_start.sh build/zelvonia_<version>_amd64.deb [SHOT.png]      (as root)
# It starts its own Xvfb (on a free display), makes a throw-away user, installs the package, runs the desktop
# entry's command as that user and reports: dpkg -i; the window shown; the first drawn frame (the
# window's picture is no longer one flat colour). SHOT keeps a screenshot of the title screen.
# Everything is removed again at the end (the user, the package, the X server). Needs xvfb, xdotool
# and ImageMagick, which it installs when missing.
set -euo pipefail

deb=$(realpath "${1:?usage: bench/package_start.sh PACKAGE.deb [SHOT.png]}")
shot=${2:+$(realpath -m "$2")}
[ "$(id -u)" -eq 0 ] || { echo "run it as root" >&2; exit 2; }
if dpkg-query -W -f='${Status}' zelvonia 2>/dev/null | grep -q "install ok installed"; then
    echo "zelvonia is already installed; remove it first" >&2
    exit 2
fi
missing=()
for tool in Xvfb:xvfb xdotool:xdotool import:imagemagick; do
    command -v "${tool%%:*}" >/dev/null || missing+=("${tool#*:}")
done
if [ ${#missing[@]} -gt 0 ]; then
    apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
fi

# dpkg refuses to start while another package tool holds its lock (an apt-get elsewhere on the
# machine): wait for it, a few minutes at most.
run_dpkg() {
    local tries=0 out
    while ! out=$(dpkg "$@" 2>&1); do
        if ! grep -q "lock" <<<"$out" || [ $((tries += 1)) -gt 90 ]; then
            echo "$out" >&2
            return 1
        fi
        sleep 2
    done
}

user=zelvonia-start-$$
xvfb=""
cleanup() {
    set +e
    [ -n "$xvfb" ] && kill "$xvfb"
    if getent passwd "$user" >/dev/null; then
        pkill -KILL -u "$user"
        sleep 0.2
        # The sound library's runtime folders in /tmp outlive the user otherwise.
        find /tmp -maxdepth 1 -user "$user" -exec rm -rf {} +
        userdel -r "$user" 2>/dev/null
    fi
    run_dpkg --purge zelvonia >/dev/null
}
trap cleanup EXIT

# Xvfb picks a free display and tells which once it accepts clients.
number_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do
    [ -s "$number_file" ] && break
    sleep 0.1
done
display=:$(head -1 "$number_file")
rm -f "$number_file"
[ "$display" != ":" ] || { echo "Xvfb did not start" >&2; exit 1; }
useradd --create-home --shell /bin/bash "$user"
home=$(getent passwd "$user" | cut -d: -f6)

now() { date +%s.%N; }
elapsed() { echo "$1 $2" | awk '{printf "%.2f", $2 - $1}'; }

start=$(now)
run_dpkg -i "$deb" >/dev/null
installed=$(now)
command=$(sed -n 's/^Exec=//p' /usr/share/applications/zelvonia.desktop)
runuser -u "$user" -- env -i HOME="$home" USER="$user" DISPLAY="$display" PATH=/usr/local/bin:/usr/bin:/bin:/usr/games \
    $command >/tmp/zelvonia-start-$$.log 2>&1 &

window=""
deadline=$(($(date +%s) + 60))
while [ -z "$window" ] && [ "$(date +%s)" -lt "$deadline" ]; do
    window=$(DISPLAY=$display xdotool search --onlyvisible --name '.' 2>/dev/null | head -1 || true)
    [ -n "$window" ] || sleep 0.02
done
[ -n "$window" ] || { echo "no window within 60 s" >&2; cat /tmp/zelvonia-start-$$.log; exit 1; }
shown=$(now)
drawn=""
while [ -z "$drawn" ] && [ "$(date +%s)" -lt "$deadline" ]; do
    spread=$(DISPLAY=$display import -window "$window" -format '%[fx:standard_deviation]' info: 2>/dev/null || echo 0)
    if awk -v s="$spread" 'BEGIN { exit !(s > 0) }'; then
        drawn=$(now)
    fi
done
[ -n "$drawn" ] || { echo "nothing drawn within 60 s" >&2; exit 1; }

echo "dpkg -i:              $(elapsed "$start" "$installed") s"
echo "to the window:        $(elapsed "$start" "$shown") s"
echo "to the first frame:   $(elapsed "$start" "$drawn") s"
if [ -n "$shot" ]; then
    sleep 3 # the title screen's fade-in
    DISPLAY=$display import -window root "$shot"
    echo "screenshot: $shot"
fi
rm -f /tmp/zelvonia-start-$$.log
