#!/usr/bin/env bash
# Runs a command with the services the tests talk to started for its time,
# stops them afterwards and exits with the command's status.
#
# A private print server: cupsd from a folder of its own (server root, spool,
# logs, a local socket and a free port on 127.0.0.1, never 631 or the
# system's socket), with the queues the tests read, made with lpadmin from the
# PPDs in tests/data/print. The tests find it through CUPS_SERVER and
# CUPS_SERVERROOT; without cupsd the command runs without them and the tests
# that need a print server skip.
#
# Beside it a driverless printer: ippeveprinter (with a D-Bus bus of its own)
# offering what tests/data/print/disc-everywhere.conf says, added to the
# private cupsd as a queue made with "lpadmin -m everywhere". The tests find
# the printer through VINACLE_IPP_PRINTER (its address) and
# VINACLE_IPP_PRINTER_SPOOL (the documents it received).
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
ppds="$top/tests/data/print"

cups_dir=""
cups_pid=""
printer_pid=""
dbus_pid=""

stop_services() {
  if [[ -n "$printer_pid" ]]; then
    kill "$printer_pid" 2>/dev/null
    wait "$printer_pid" 2>/dev/null
    printer_pid=""
  fi
  # The bus forked itself away: it is no child of this shell.
  if [[ -n "$dbus_pid" ]]; then
    kill "$dbus_pid" 2>/dev/null
    dbus_pid=""
  fi
  if [[ -n "$cups_pid" ]]; then
    kill "$cups_pid" 2>/dev/null
    wait "$cups_pid" 2>/dev/null
    cups_pid=""
  fi
  if [[ -n "$cups_dir" ]]; then
    rm -rf "$cups_dir"
    cups_dir=""
  fi
}
trap stop_services EXIT
trap 'exit 130' INT TERM

port_free() {
  ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

free_port() {
  local try
  for try in $(seq 1 20); do
    try=$((20000 + RANDOM % 40000))
    if port_free "$try"; then
      echo "$try"
      return 0
    fi
  done
  return 1
}

start_cups() {
  local cupsd lpadmin
  cupsd=$(command -v cupsd || echo /usr/sbin/cupsd)
  lpadmin=$(command -v lpadmin || echo /usr/sbin/lpadmin)
  if [[ ! -x "$cupsd" || ! -x "$lpadmin" ]]; then
    echo "with-test-services: cupsd or lpadmin missing, tests run without a print server" >&2
    return 0
  fi

  # Filters run as another user: the folder and those above it must be
  # enterable by others (/tmp is).
  cups_dir=$(mktemp -d "${TMPDIR:-/tmp}/vinacle-cups.XXXXXX") || return 0
  chmod 755 "$cups_dir"
  mkdir -p "$cups_dir"/{conf/ppd,conf/ssl,spool/tmp,cache,state,log,run}
  chmod 755 "$cups_dir"/*
  chmod 1777 "$cups_dir/spool/tmp"

  local user group
  group=$(id -gn)
  {
    echo "ServerRoot $cups_dir/conf"
    echo "RequestRoot $cups_dir/spool"
    echo "TempDir $cups_dir/spool/tmp"
    echo "CacheDir $cups_dir/cache"
    echo "StateDir $cups_dir/state"
    echo "AccessLog $cups_dir/log/access_log"
    echo "ErrorLog $cups_dir/log/error_log"
    echo "PageLog $cups_dir/log/page_log"
    echo "Printcap $cups_dir/state/printcap"
    echo "ServerBin /usr/lib/cups"
    echo "DataDir /usr/share/cups"
    echo "FileDevice Yes"
    echo "SystemGroup $group"
    if [[ $(id -u) -ne 0 ]]; then
      user=$(id -un)
      echo "User $user"
      echo "Group $group"
    fi
  } > "$cups_dir/conf/cups-files.conf"

  local port
  if ! port=$(free_port); then
    echo "with-test-services: no free port for cupsd" >&2
    return 0
  fi

  cat > "$cups_dir/conf/cupsd.conf" <<EOF
LogLevel warn
Listen $cups_dir/run/cups.sock
Listen 127.0.0.1:$port
Browsing No
WebInterface No
PreserveJobFiles Yes
PreserveJobHistory Yes
MaxLogSize 0
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
  : > "$cups_dir/conf/client.conf"

  "$cupsd" -f -c "$cups_dir/conf/cupsd.conf" -s "$cups_dir/conf/cups-files.conf" \
    > "$cups_dir/log/cupsd.out" 2>&1 &
  cups_pid=$!

  local up=0 i
  for i in $(seq 1 100); do
    if ! kill -0 "$cups_pid" 2>/dev/null; then break; fi
    if [[ -S "$cups_dir/run/cups.sock" ]] && ! port_free "$port"; then up=1; break; fi
    sleep 0.1
  done
  if ((!up)); then
    echo "with-test-services: cupsd did not start" >&2
    cat "$cups_dir/log/cupsd.out" "$cups_dir/log/error_log" 2>/dev/null >&2
    stop_services
    return 0
  fi

  export CUPS_SERVER="localhost:$port"
  export CUPS_SERVERROOT="$cups_dir/conf"
  unset LPDEST PRINTER

  # The queues the tests read. A queue that cannot be made is reported; its
  # tests then fail and say which.
  local queue ppd
  while read -r queue ppd; do
    if ! "$lpadmin" -p "$queue" -E -v file:///dev/null -P "$ppds/$ppd" 2> "$cups_dir/log/lpadmin.err"; then
      echo "with-test-services: queue $queue not made:" >&2
      cat "$cups_dir/log/lpadmin.err" >&2
    fi
  done <<EOF
Vinacle_Disc disc-printer.ppd
Vinacle_Plain plain-printer.ppd
vinacle_lower plain-printer.ppd
Vinacle_Photo photo-printer.ppd
Vinacle_Held disc-printer.ppd
Vinacle_Refuse disc-printer.ppd
EOF
  start_derived_queues "$lpadmin"
  start_driverless "$lpadmin"
  "$lpadmin" -d Vinacle_Disc 2>/dev/null || echo "with-test-services: no default queue" >&2
  # The user's own defaults, with paper names as lp takes them: another
  # default paper for Vinacle_Photo by its legacy name, and an instance with a
  # disc set-up whose paper is named as in the PPD.
  {
    echo "Dest Vinacle_Photo media=a4"
    echo "Dest Vinacle_Photo/cd media=Letter.Fullbleed media-type=printable-cd media-source=disc copies=2"
  } > "$cups_dir/conf/lpoptions"
  # Jobs wait on a stopped queue, so that tests read them back from the
  # spool; another queue refuses jobs.
  local bin
  bin=$(dirname "$lpadmin")
  "$bin/cupsdisable" Vinacle_Held 2>/dev/null || echo "with-test-services: Vinacle_Held not stopped" >&2
  "$bin/cupsreject" Vinacle_Refuse 2>/dev/null || echo "with-test-services: Vinacle_Refuse accepts jobs" >&2
  return 0
}

# Queues of the disc printer's PPD with another filter line: Vinacle_Args,
# whose filter keeps its arguments (the options cupsd hands the printer's
# driver) in $cups_dir/args/job-ID, and Vinacle_NoPdf, whose driver takes a
# format that cupsd cannot make from PDF, so that it refuses PDF documents.
start_derived_queues() {
  local lpadmin=$1 queue filter
  mkdir -p "$cups_dir/bin" "$cups_dir/args"
  chmod 755 "$cups_dir/bin"
  chmod 1777 "$cups_dir/args"
  printf '#!/bin/sh\nprintf "%%s\\n" "$5" > "%s/args/job-$1"\n' "$cups_dir" > "$cups_dir/bin/vinacle-args"
  chmod 755 "$cups_dir/bin/vinacle-args"
  while read -r queue filter; do
    sed "s|^\*cupsFilter2:.*|*cupsFilter2: \"$filter\"|" "$ppds/disc-printer.ppd" > "$cups_dir/$queue.ppd"
    if ! "$lpadmin" -p "$queue" -E -v file:///dev/null -P "$cups_dir/$queue.ppd" 2> "$cups_dir/log/lpadmin.err"; then
      echo "with-test-services: queue $queue not made:" >&2
      cat "$cups_dir/log/lpadmin.err" >&2
    fi
  done <<EOF
Vinacle_Args application/pdf application/vnd.cups-raw 0 $cups_dir/bin/vinacle-args
Vinacle_NoPdf image/urf application/vnd.cups-raw 0 -
EOF
}

# The driverless printer and its queue Vinacle_Driverless; without
# ippeveprinter or dbus-daemon the queue is missing and its tests say so.
start_driverless() {
  local lpadmin=$1 eve dbus port
  eve=$(command -v ippeveprinter || echo /usr/sbin/ippeveprinter)
  dbus=$(command -v dbus-daemon || echo /usr/bin/dbus-daemon)
  if [[ ! -x "$eve" || ! -x "$dbus" ]]; then
    echo "with-test-services: ippeveprinter or dbus-daemon missing, no driverless printer" >&2
    return 0
  fi
  # ippeveprinter wants a system bus even with DNS-SD off: a bus of its own.
  local bus="unix:path=$cups_dir/run/dbus.sock"
  dbus_pid=$("$dbus" --session --address="$bus" --fork --print-pid 2> "$cups_dir/log/dbus.err")
  if [[ -z "$dbus_pid" ]]; then
    echo "with-test-services: no D-Bus bus for the driverless printer:" >&2
    cat "$cups_dir/log/dbus.err" >&2
    return 0
  fi
  if ! port=$(free_port); then
    echo "with-test-services: no free port for the driverless printer" >&2
    return 0
  fi
  mkdir -p "$cups_dir/printer"
  # -c: a job ends as soon as it has arrived; -k keeps its document.
  DBUS_SYSTEM_BUS_ADDRESS="$bus" "$eve" -r off -n localhost -p "$port" -d "$cups_dir/printer" -k \
    -c /bin/true -a "$ppds/disc-everywhere.conf" "Vinacle Driverless" > "$cups_dir/log/printer.log" 2>&1 &
  printer_pid=$!
  local up=0 i
  for i in $(seq 1 100); do
    if ! kill -0 "$printer_pid" 2>/dev/null; then break; fi
    if ! port_free "$port"; then up=1; break; fi
    sleep 0.1
  done
  if ((!up)); then
    echo "with-test-services: the driverless printer did not start:" >&2
    cat "$cups_dir/log/printer.log" >&2
    return 0
  fi
  local uri="ipp://127.0.0.1:$port/ipp/print"
  if ! "$lpadmin" -p Vinacle_Driverless -E -v "$uri" -m everywhere 2> "$cups_dir/log/lpadmin.err"; then
    echo "with-test-services: queue Vinacle_Driverless not made:" >&2
    cat "$cups_dir/log/lpadmin.err" >&2
    return 0
  fi
  # cupsd asks the printer and writes the queue's PPD in the background.
  cat > "$cups_dir/driverless.test" <<'EOF'
{
  OPERATION Get-Printer-Attributes
  GROUP operation-attributes-tag
  ATTR charset attributes-charset utf-8
  ATTR naturalLanguage attributes-natural-language en
  ATTR uri printer-uri $uri
  ATTR keyword requested-attributes printer-make-and-model
  STATUS successful-ok
  EXPECT printer-make-and-model WITH-VALUE "/Everywhere/"
}
EOF
  local ready=0
  for i in $(seq 1 100); do
    if ipptool -q "ipp://$CUPS_SERVER/printers/Vinacle_Driverless" "$cups_dir/driverless.test" 2>/dev/null; then
      ready=1
      break
    fi
    sleep 0.1
  done
  ((ready)) || echo "with-test-services: queue Vinacle_Driverless has no driver" >&2
  export VINACLE_IPP_PRINTER="$uri"
  export VINACLE_IPP_PRINTER_SPOOL="$cups_dir/printer"
  return 0
}

start_cups

"$@"
status=$?
stop_services
exit $status
