#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for tests and the demo: initdb into a folder,
# listening only on a Unix socket inside it, stopped and removed on request.
#   pg-test-cluster.sh start DIR   prints the connection string on stdout
#   pg-test-cluster.sh start DIR --tls CERT KEY PORT
#                                  also listens on 127.0.0.1:PORT with TLS only,
#                                  presenting CERT (its key in KEY)
#   pg-test-cluster.sh stop DIR    stops the server and removes DIR
# Every local user is trusted but one: ardeno_login must give its password
# (scram-sha-256, a random one nobody is told), for tests of a wrong password.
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
if [ "$action" = start ] && [ "${3:-}" = --tls ]; then
  if [ $# -ne 6 ]; then echo "usage: $0 start DIR --tls CERT KEY PORT" >&2; exit 64; fi
  tls_cert="$4"; tls_key="$5"; tls_port="$6"
fi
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
    # The first line that matches decides.
    printf 'local all ardeno_login scram-sha-256\n' \
      | cat - "$dir/data/pg_hba.conf" > "$dir/pg_hba.conf.new"
    cp "$dir/pg_hba.conf.new" "$dir/data/pg_hba.conf"
    listen="''"
    if [ -n "${tls_cert:-}" ]; then
      # The server reads its key only when the key is its own and private.
      cp "$tls_cert" "$dir/server.crt"; cp "$tls_key" "$dir/server.key"
      if [ "$(id -u)" -eq 0 ]; then chown postgres: "$dir/server.crt" "$dir/server.key"; fi
      chmod 600 "$dir/server.key"
      # TCP clients must use TLS; the Unix socket stays as it is.
      printf 'hostnossl all all 0.0.0.0/0 reject\nhostssl all all 127.0.0.1/32 trust\n' \
        | cat - "$dir/data/pg_hba.conf" > "$dir/pg_hba.conf.new"
      cp "$dir/pg_hba.conf.new" "$dir/data/pg_hba.conf"
      listen="127.0.0.1 -c port=$tls_port -c ssl=on -c ssl_cert_file=$dir/server.crt -c ssl_key_file=$dir/server.key"
    fi
    as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
      -o "-k $dir -c listen_addresses=$listen -c fsync=on -c max_connections=100" start >/dev/null \
      || { cat "$dir/server.log" >&2; exit 1; }
    as_owner "$bindir/createdb" -h "$dir" -p "${tls_port:-5432}" -U ardeno ardeno_test
    login_password="$(od -An -tx1 -N16 /dev/urandom | tr -d ' \n')"
    as_owner "$bindir/psql" -h "$dir" -p "${tls_port:-5432}" -U ardeno -d ardeno_test -qAt \
      -v ON_ERROR_STOP=1 -c "CREATE ROLE ardeno_login LOGIN PASSWORD '$login_password'" >/dev/null
    echo "host=$dir user=ardeno dbname=ardeno_test${tls_port:+ port=$tls_port}"
    ;;
  stop)
    if [ -d "$dir/data" ]; then
      as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
    ;;
  *) echo "usage: $0 start|stop DIR" >&2; exit 64 ;;
esac
