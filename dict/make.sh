#!/usr/bin/env bash
# Regenerates the shipped dictionary from its UTF-8 source: Windows-1251, CR LF line ends.
set -euo pipefail
cd "$(dirname "$0")"
iconv -f UTF-8 -t CP1251 words.utf8.txt | sed 's/$/\r/' > slovar.txt
