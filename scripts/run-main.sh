#!/usr/bin/env bash
# Installs what is needed, builds, and runs the test host: it loads the plug-in and exports a
# few sample invoices into an invoice file under out/Export (the daily log goes to out/Logs).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
source scripts/env.sh
mkdir -p out
cd out
"../$BUILD_DIR/export/testhost" "$@"
