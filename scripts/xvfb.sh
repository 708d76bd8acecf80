# Sourced by the screenshot scripts: `start_xvfb WxHxD` starts a private Xvfb on the first
# free display from :90 on and sets $display and $xvfb; `stop_xvfb` ends it. A fixed display
# number would let two runs on one machine share (or kill) one server.
start_xvfb() {
  n=90
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  display=:$n
  Xvfb "$display" -screen 0 "$1" -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  i=0
  while [ ! -e "/tmp/.X11-unix/X$n" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
}
# Never fails: it runs from EXIT traps under `set -e`, where a failing kill (the server
# already gone) would turn a good run's status into 1.
stop_xvfb() { [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true; }
