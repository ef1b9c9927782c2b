#!/usr/bin/env bash
# Runs a command with the services the tests talk to started for its time
# (each service adds itself here), and stops them afterwards.
set -uo pipefail
"$@"
