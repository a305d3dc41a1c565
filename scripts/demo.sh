#!/usr/bin/env bash
# The demo: installs what is missing, builds the programs, and runs the sample
# study end to end with `ardeno demo` in build/ardeno-demo (an earlier demo
# there is replaced). Arguments go to `ardeno demo`, so --dir D picks another
# folder.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target ardeno ardenosync -j"$(nproc)"
exec "$root/build/bin/ardeno" demo --dir "$root/build/ardeno-demo" "$@"
