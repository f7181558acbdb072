#!/usr/bin/env bash
# Runs the page's end-to-end program under a private X server, no window manager.
#   page_e2e_test.sh PATH-TO-PAGE_E2E
set -u
source "$(dirname "$0")/xvfb_session.sh"
start_x_session
"$1"
