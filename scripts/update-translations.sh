#!/usr/bin/env bash
# Brings the texts of the sources into every shipped language's .ts file (new texts arrive unfinished,
# removed ones are dropped), for translators to fill in with Qt Linguist or an editor. Run it after
# changing a text people see; scripts/check-translations.sh then names what is left to translate.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/translation-tools.sh
. scripts/translation-tools.sh
run_lupdate -no-obsolete translations/kvx_*.ts
