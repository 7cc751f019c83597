#!/usr/bin/env bash
# Reads every real chat export of the shared corpus with the built message
# tool and fails on any fixture it reads otherwise than expected. The corpus
# lies beside the repository; without it the test is skipped, except in CI,
# where a missing corpus would let a broken reader through.
# Usage: corpus.sh CORPUS_FOLDER BRIMLOW_CORE
set -uo pipefail
corpus=$1
core=$2
if [[ ! -f "$corpus/check.py" ]]; then
  if [[ "${CI:-}" == true ]]; then
    echo "The corpus of real chat exports is missing at $corpus, so the readers can't be checked against it." >&2
    exit 1
  fi
  echo "Skipped: the corpus of real chat exports is not at $corpus; put the shared folder beside the repository to read it."
  exit 77
fi
exec python3 "$corpus/check.py" --core "$core" -j 3
