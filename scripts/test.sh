#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test. The study
# database tests run on both kinds of database: a throwaway PostgreSQL server is
# started for the run and removed afterwards, whatever the outcome.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"

server_dir="$(mktemp -d /tmp/ardeno-test-server.XXXXXX)"
chmod 755 "$server_dir"
trap 'scripts/pg-test-cluster.sh stop "$server_dir/cluster"; rmdir "$server_dir" 2>/dev/null || true' EXIT
address="$(scripts/pg-test-cluster.sh start "$server_dir/cluster")"
export ARDENO_TEST_POSTGRES="$address dbname=postgres"
export ARDENO_TEST_POSTGRES_PASSWORD_USER=ardeno_login
ctest --test-dir build --output-on-failure -j"$(nproc)"
