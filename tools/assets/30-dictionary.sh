#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The dictionary: data/rus_word.bin and data/rus_tabl.bin from the word list data/words.txt.
# (data/words.txt itself is built by tools/words/build.sh, which needs Debian's word lists.)
set -euo pipefail
cd "$(dirname "$0")/../.."
"$VIVA_BUILD/viva-mkdict" data/words.txt data
