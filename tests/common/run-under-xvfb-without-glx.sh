#!/usr/bin/env bash
# Runs a program under a private Xvfb display without the GLX extension, as a remote or
# virtual desktop without OpenGL (kept without resets, so window-manager atoms survive).
set -eu
exec xvfb-run -a -s "-screen 0 1920x1200x24 -noreset -extension GLX" "$@"
