# What the X tests share, sourced by scripts/test-window.sh and
# scripts/test-clipboard.sh. The caller sets $tmp (a private folder), $vpid
# (the program, once started; its output in $tmp/log) and defines fail.

# A display of our own: sets xpid and exports DISPLAY.
start_display() {
  Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$tmp/display" 2>/dev/null &
  xpid=$!
  for _ in $(seq 100); do [[ -s "$tmp/display" ]] && break; sleep 0.1; done
  [[ -s "$tmp/display" ]] || fail "Xvfb did not start"
  export DISPLAY=":$(cat "$tmp/display")"
}

# A private home: the program's first run. The desktop's opener, standing in
# for a browser, notes in $tmp/opened what it is asked to show (the first run
# opens the help).
first_run_home() {
  export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config" XDG_DATA_HOME="$tmp/home/.local/share"
  export XDG_CACHE_HOME="$tmp/home/.cache" XDG_RUNTIME_DIR="$tmp/run"
  mkdir -p "$HOME/Documents" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  mkdir -p "$tmp/bin"
  printf '#!/bin/sh\necho "$@" >> "%s/opened"\n' "$tmp" >"$tmp/bin/xdg-open"
  chmod +x "$tmp/bin/xdg-open"
  export PATH="$tmp/bin:$PATH"
  unset QT_QPA_PLATFORM
}

wait_window() {  # wait_window NAME -> window id
  local id=""
  for _ in $(seq 200); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) && [[ -n "$id" ]] && break
    kill -0 "$vpid" 2>/dev/null || fail "the program ended early: $(cat "$tmp/log")"
    sleep 0.1
  done
  [[ -n "$id" ]] || fail "no window \"$1\""
  echo "$id"
}
