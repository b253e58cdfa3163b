#!/usr/bin/env bash
# Runs a program under a private Xvfb display (kept without resets, so window-manager
# atoms survive between windows).
set -eu
exec xvfb-run -a -s "-screen 0 1920x1200x24 -noreset" "$@"
