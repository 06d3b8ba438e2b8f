#!/usr/bin/env bash
# Data store figures on the demo database: loading beside its two bare-SQLite
# floors (read + sqlite3_deserialize, and the backup API), a 100,000-INSERT
# script beside the sqlite3 shell running it into an in-memory database, then
# column reads, sorts and range beside their bare-SQL floors.
# Needs ROOT, BUILD and DEMO_DB (set by bench/run.sh).
set -euo pipefail
: "${BUILD:?}" "${DEMO_DB:?}"
if ! command -v sqlite3 >/dev/null; then
    echo "data: no sqlite3 shell on PATH; the script figure has no floor (tools/install-deps.sh installs it)"
fi
"$BUILD/bench/data/bench_data" "$DEMO_DB"
# The CSV import of the demo quotes beside the sqlite3 shell's .import.
"$BUILD/bench/data/bench_csv" "$DEMO_DB"
