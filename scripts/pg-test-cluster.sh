#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for tests and the demo: initdb into a folder,
# listening only on a Unix socket inside it, stopped and removed on request.
#   pg-test-cluster.sh start DIR   prints the connection string on stdout
#   pg-test-cluster.sh stop DIR    stops the server and removes DIR
# The server refuses to run as root, so root runs it as the postgres user.
set -euo pipefail
action="${1:-}"; dir="${2:-}"
if [ -z "$action" ] || [ -z "$dir" ]; then
  echo "usage: $0 start|stop DIR" >&2; exit 64
fi
bindir="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)"
if [ -z "$bindir" ]; then
  echo "$0: the postgresql server is not installed (scripts/install-deps.sh installs it)" >&2
  exit 69
fi
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
case "$action" in
  start)
    mkdir -p "$dir"
    dir="$(cd "$dir" && pwd)"
    if [ "$(id -u)" -eq 0 ]; then
      chown postgres: "$dir"
      runuser -u postgres -- test -w "$dir" \
        || { echo "$0: the postgres user cannot reach $dir (a parent folder is closed to it)" >&2; exit 1; }
    fi
    as_owner "$bindir/initdb" -D "$dir/data" -U ardeno --auth=trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 \
      || { cat "$dir/initdb.log" >&2; exit 1; }
    as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
      -o "-k $dir -c listen_addresses='' -c fsync=on -c max_connections=100" start >/dev/null \
      || { cat "$dir/server.log" >&2; exit 1; }
    as_owner "$bindir/createdb" -h "$dir" -U ardeno ardeno_test
    echo "host=$dir user=ardeno dbname=ardeno_test"
    ;;
  stop)
    if [ -d "$dir/data" ]; then
      as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
    ;;
  *) echo "usage: $0 start|stop DIR" >&2; exit 64 ;;
esac
