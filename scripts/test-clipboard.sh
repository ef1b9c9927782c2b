#!/usr/bin/env bash
# The clipboard in a real X server, with xclip as the other program: text
# copied out is UTF-8 plain text; plain text pasted in goes into a text
# item; a PNG or a BMP pasted in becomes an image item and a picture copied
# out is a PNG for others; items copied in one running copy paste into a
# second (the program's own format). The program's side is
# tests/clipboard_peer (the view's Edit commands) and, last, the program.
#   scripts/test-clipboard.sh [BUILD_DIR]
set -euo pipefail
build=$(cd "${1:-build/release}" && pwd)
peer="$build/tests/clipboard_peer"
tmp=$(mktemp -d)
pids=()
xpid="" vpid=""
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  [[ -n "$xpid" ]] && kill "$xpid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "test-clipboard: $*" >&2; exit 1; }
source "$(dirname "${BASH_SOURCE[0]}")/xvfb-common.sh"
[[ -x "$peer" ]] || fail "no $peer"

start_display
first_run_home
design="$tmp/design.vnl"
cp "$build/share/vinacle/Default1.vnl" "$design"

clip() { xclip -selection clipboard "$@"; }
# Waits until the clipboard offers a target (its owner is serving).
wait_target() {
  for _ in $(seq 100); do
    clip -o -t TARGETS 2>/dev/null | grep -qx "$1" && return 0
    sleep 0.1
  done
  fail "the clipboard never offered $1"
}
# Puts a file on the clipboard as target $1; xclip serves it in the
# foreground until another program takes the clipboard.
offer() {
  local target=$1
  shift
  xclip -quiet -selection clipboard -t "$target" -i "$@" >/dev/null 2>&1 &
  pids+=($!)
  wait_target "$target"
}
# Starts a copying peer; returns when it has put its data on the clipboard.
copying_peer() {
  local out="$tmp/peer.$#.$RANDOM"
  "$peer" "$design" "$@" >"$out" 2>&1 &
  local pid=$!
  pids+=("$pid")
  for _ in $(seq 200); do
    grep -qx ready "$out" 2>/dev/null && return 0
    kill -0 "$pid" 2>/dev/null || fail "peer $* ended: $(cat "$out")"
    sleep 0.1
  done
  fail "peer $* never copied"
}
# A pasting peer's answer must hold every expected "key=value" line.
expect_paste() {
  local what=$1 answer line
  shift
  answer=$("$peer" "$design" "$what" 2>&1) || fail "peer $what failed: $answer"
  for line in "$@"; do
    grep -qxF -- "$line" <<<"$answer" || fail "$what: no \"$line\" in: $(tr '\n' ' ' <<<"$answer")"
  done
}

# Text out: the selected characters as UTF-8, lines ended by "\n".
copying_peer copy-text "$(printf 'Café – ½ one\ntwo')"
clip -o -t TARGETS | grep -qx UTF8_STRING || fail "text out: no UTF8_STRING"
[[ "$(clip -o -t UTF8_STRING | od -An -tx1)" == "$(printf 'Café – ½ one\ntwo' | od -An -tx1)" ]] ||
  fail "text out: \"$(clip -o -t UTF8_STRING)\""

# Text in: a tab becomes a blank, "\r\n" and a lone "\n" one line break
# each, a character Windows-1252 lacks "?"; one undo step.
printf 'Grüße\tand\r\nmore\nend 日' >"$tmp/in.txt"
offer UTF8_STRING "$tmp/in.txt"
expect_paste paste-text "steps=1" "text=Grüße and|more|end ?" "undone=Text"

# A PNG in: an image item 1000 on its longer side, the picture as it was.
convert -size 60x30 "xc:rgb(200,30,40)" "$tmp/wide.png"
offer image/png "$tmp/wide.png"
expect_paste paste-object "steps=1" "kind=Image" "size=1000x500" "picture=60x30" "centre=200,30,40" "undone=absent"

# A BMP in, as programs that speak in device-independent bitmaps offer it.
convert -size 30x60 "xc:rgb(0,200,100)" "BMP3:$tmp/tall.bmp"
offer image/bmp "$tmp/tall.bmp"
expect_paste paste-object "steps=1" "kind=Image" "size=500x1000" "picture=30x60" "centre=0,200,100"

# A picture out: other programs read it as a PNG.
convert -size 40x80 "xc:rgb(10,120,250)" "$tmp/tall.png"
copying_peer copy-image "$tmp/tall.png"
clip -o -t image/png >"$tmp/out.png"
[[ "$(identify -format '%w %h %[pixel:p{20,40}]' "$tmp/out.png")" == "40 80 srgb(10,120,250)" ]] ||
  fail "picture out: $(identify "$tmp/out.png")"

# Two running copies: an item copied in one pastes into the other, unlinked,
# as one undo step.
copying_peer copy-object "$(printf 'Two instances\nsecond line')"
clip -o -t TARGETS | grep -qx application/x-vinacle-vinacle300 || fail "the item format is not offered"
expect_paste paste-object "steps=1" "kind=Text" "text=Two instances|second line" "linked=0" "undone=absent"

# The program itself, as the second running copy: an item the peer copied
# pasted through Edit > Paste Object and some of its text copied out with
# Ctrl+C; a PNG pasted with Ctrl+V and copied back out. Each paste is saved
# with Ctrl+S and read back.
copying_peer copy-object "From another copy"
"$build/vinacle" "$design" >"$tmp/log" 2>&1 &
vpid=$!
pids+=("$vpid")
# Saves with Ctrl+S and waits until the saved design holds the line.
save_and_expect() {
  local before
  before=$(md5sum <"$design")
  xdotool key ctrl+s
  for _ in $(seq 100); do [[ "$(md5sum <"$design")" != "$before" ]] && break; sleep 0.1; done
  "$peer" "$design" list | grep -qxF -- "$1" || fail "the saved design lacks \"$1\": $("$peer" "$design" list | tr '\n' ' ')"
}
dlg=$(wait_window "New Document")
xdotool windowfocus --sync "$dlg" key Escape
main=$(wait_window "design.vnl - Vinacle")
# The front cover's outside half is its fill, as the window test finds it;
# the middles of both halves hold no text.
fill="rgb(28,52,94)"
box=""
for _ in $(seq 100); do
  import -window root "$tmp/shot.png"
  box=$(convert "$tmp/shot.png" -fill black +opaque "$fill" -trim -format '%w %h %X %Y' info: 2>/dev/null || true)
  read -r bw bh _ _ <<<"${box:-0 0 0 0}"
  ((bw > 50 && bh > 50)) && break
  sleep 0.1
done
read -r bw bh bx by <<<"$box"
((bw > 50 && bh > 50)) || fail "no front cover on the screen"
xdotool windowfocus --sync "$main"
# With the cover selected and no history, Paste Object is the Edit menu's
# first item that is enabled.
xdotool mousemove $((bx + bw / 2)) $((by + bh / 2)) click 1
xdotool key --delay 150 alt+e Return
save_and_expect "Text|Text 1(1)|Front Cover|2000x593|From another copy"
# The pasted text is selected: Home and four Shift+Right select "From",
# which Ctrl+C gives to other programs as text.
xdotool key Home shift+Right shift+Right shift+Right shift+Right ctrl+c
wait_target UTF8_STRING
[[ "$(clip -o -t UTF8_STRING)" == "From" ]] || fail "the program's text out: \"$(clip -o -t UTF8_STRING)\""
offer image/png "$tmp/wide.png"
xdotool mousemove $((bx - bw / 2)) $((by + bh / 2)) click 1
xdotool key ctrl+v
save_and_expect "Image|Image(1)|Front Cover|1000x500|"
# The pasted picture is selected: Ctrl+C gives it back to other programs.
xdotool key ctrl+c
wait_target application/x-qt-image
clip -o -t image/png >"$tmp/back.png"
[[ "$(identify -format '%w %h %[pixel:p{30,15}]' "$tmp/back.png")" == "60 30 srgb(200,30,40)" ]] ||
  fail "the program's picture out: $(identify "$tmp/back.png")"
xdotool windowfocus --sync "$main"
xdotool key --delay 150 alt+f x
for _ in $(seq 100); do kill -0 "$vpid" 2>/dev/null || break; sleep 0.1; done
status=0
wait "$vpid" || status=$?
[[ $status -eq 0 ]] || fail "the program ended with status $status"
echo "test-clipboard: passed"
