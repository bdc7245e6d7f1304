#!/usr/bin/env bash
# Sourced by the web build's scripts: what Debian's emscripten needs around it.
# Its JavaScript optimiser loads acorn from Debian's node modules, which a node from elsewhere
# (a newer release in /usr/bin) does not look in by itself.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
# Programs emscripten builds run under node while libraries are configured (size checks); this
# emscripten loads their WebAssembly with fetch wherever fetch exists, which a node that has it
# (18 and later) cannot do for a file path. Without it they read the file.
export NODE_OPTIONS="${NODE_OPTIONS:+$NODE_OPTIONS }--no-experimental-fetch"
# emscripten's commands are Python scripts started with the python3 on the PATH: the system's,
# without a version manager's shims in between (a second or more for every compile on a busy
# machine).
if [ -x /usr/bin/python3 ]; then export EMSDK_PYTHON=/usr/bin/python3; fi
