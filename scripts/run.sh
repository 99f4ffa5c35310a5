#!/usr/bin/env bash
# Installs what is missing, builds, creates the demo price-list database and starts korlist.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/build.sh"
echo "Demo database: $root/build/bin/KorList.db"
exec "$root/build/bin/korlist" "$@"
