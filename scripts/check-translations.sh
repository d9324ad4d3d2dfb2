#!/usr/bin/env bash
# Fails when a shipped language is not complete for the texts in the sources: lupdate reads them into
# copies of the .ts files, and any entry left unfinished, obsolete or vanished, or a translation that
# drops or adds a %1-style placeholder, is named. A new text cannot ship untranslated.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/translation-tools.sh
. scripts/translation-tools.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp translations/kvx_*.ts "$work/"
run_lupdate "$work"/kvx_*.ts
python3 scripts/check_translations.py "$work"/kvx_*.ts
