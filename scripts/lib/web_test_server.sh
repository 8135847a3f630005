# The web test servers of tests/dll on 127.0.0.1: the ports are the
# system's choice, a server stops itself after a bounded number of requests
# or seconds, and is stopped by its process id whatever happens. Sourcing
# this sets an EXIT trap that stops the one running.

web_server_pid=
stop_web_server() {
  if [[ -n $web_server_pid ]]; then
    kill "$web_server_pid" 2>/dev/null || true
    wait "$web_server_pid" 2>/dev/null || true
    web_server_pid=
  fi
}
trap stop_web_server EXIT

# Starts tests/dll/<script>, its port file and log in <folder>, and sets the
# caller's `port` and `second_port` (the refused port of web_server.py, the
# TLS port of hostile_web_server.py). Fails, with the server stopped, when
# it has not written its ports within ten seconds.
start_web_server() {  # start_web_server <folder> <script> <max requests> <max seconds>
  local folder=$1 script=$2
  local ports="$folder/${script%.py}.ports"
  rm -f "$ports"
  python3 "$root/tests/dll/$script" "$ports" --max-requests "$3" --max-seconds "$4" \
    >"$folder/${script%.py}.log" 2>&1 &
  web_server_pid=$!
  local waited
  for waited in $(seq 100); do
    [[ -s $ports ]] && break
    sleep 0.1
  done
  if [[ ! -s $ports ]]; then
    stop_web_server
    return 1
  fi
  read -r port second_port <"$ports"
}
