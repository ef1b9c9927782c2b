#!/usr/bin/env bash
# The program in a real X server: started on a design file, its window
# mapped, the canvas compared with the view's own rendering of that sheet,
# Save As through the keyboard, quit through the menu, the files read back.
#   scripts/test-window.sh [BUILD_DIR]
set -euo pipefail
build=$(cd "${1:-build/release}" && pwd)
tmp=$(mktemp -d)
xpid="" vpid=""
cleanup() {
  [[ -n "$vpid" ]] && kill "$vpid" 2>/dev/null || true
  [[ -n "$xpid" ]] && kill "$xpid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "test-window: $*" >&2; exit 1; }
source "$(dirname "${BASH_SOURCE[0]}")/xvfb-common.sh"

start_display
first_run_home
cp "$build/share/vinacle/Default1.vnl" "$tmp/design.vnl"

"$build/vinacle" "$tmp/design.vnl" >"$tmp/log" 2>&1 &
vpid=$!

# The first run asks which kind of design to start; Escape cancels, so the
# design of the command line stays.
dlg=$(wait_window "New Document")
xdotool windowfocus --sync "$dlg" key Escape
main=$(wait_window "design.vnl - Vinacle")
sleep 1
import -window root "$tmp/shot.png"

# The front cover's fill on the screen, and in the view's own rendering at
# each zoom: the zoom whose fill has the same size is the one shown.
fill="rgb(28,52,94)"
box() { convert "$1" -fill black +opaque "$fill" -trim -format '%w %h %X %Y\n' info: 2>/dev/null; }
read -r sw sh sx sy < <(box "$tmp/shot.png")
[[ -n "${sw:-}" ]] || fail "no front cover on the screen"
found=""
for zoom in $(seq 6 60); do
  "$build/data/render_part" "$tmp/design.vnl" "Front Cover" "$zoom" "$tmp/ref.png" || fail "render_part"
  read -r rw rh rx ry < <(box "$tmp/ref.png")
  if [[ "$rw" == "$sw" && "$rh" == "$sh" ]]; then found=$zoom; break; fi
done
[[ -n "$found" ]] || fail "no zoom shows the front cover at ${sw}x${sh}"
read -r pw ph < <(identify -format '%w %h\n' "$tmp/ref.png")
ox=$((sx - rx)) oy=$((sy - ry))
convert "$tmp/shot.png" -crop "${pw}x${ph}+${ox}+${oy}" +repage "$tmp/canvas.png"
diff=$(compare -metric AE "$tmp/canvas.png" "$tmp/ref.png" null: 2>&1 || true)
# Pixel for pixel: the part on the canvas is the page bitmap.
[[ "$diff" == "0" ]] || fail "the canvas differs from the rendering in $diff pixels (zoom $found)"

# Save As through the keyboard: File menu, "Save As...", a name, Enter.
xdotool windowfocus --sync "$main"
xdotool key --delay 150 alt+f a
save=$(wait_window "Save As")
sleep 0.5
xdotool windowfocus --sync "$save" key ctrl+a
xdotool type --delay 20 "$tmp/saved"
xdotool key Return
for _ in $(seq 100); do [[ -s "$tmp/saved.vnl" ]] && break; sleep 0.1; done
[[ -s "$tmp/saved.vnl" ]] || fail "Save As wrote nothing"
wait_window "saved.vnl - Vinacle" >/dev/null

# Quit through the menu: File > Exit.
xdotool windowfocus --sync "$main"
xdotool key --delay 150 alt+f x
status=0
for _ in $(seq 100); do kill -0 "$vpid" 2>/dev/null || break; sleep 0.1; done
wait "$vpid" || status=$?
vpid=""
[[ $status -eq 0 ]] || fail "the program ended with status $status"

# The files read back: the saved design renders as the one opened, and the
# settings were stored.
"$build/data/render_part" "$tmp/saved.vnl" "Front Cover" "$found" "$tmp/saved.png" || fail "saved design unreadable"
[[ "$(compare -metric AE "$tmp/saved.png" "$tmp/ref.png" null: 2>&1 || true)" == "0" ]] || fail "saved design differs"
[[ -s "$XDG_DATA_HOME/Vinacle/settings.ini" ]] || fail "no settings.ini"
grep -q "saved.vnl" "$XDG_CONFIG_HOME/Vinacle/Vinacle.ini" || fail "the recent files lack the saved design"
grep -q "/help/1.html" "$tmp/opened" 2>/dev/null || fail "the first run did not open the help"
echo "test-window: passed (zoom $found)"
