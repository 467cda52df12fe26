#!/usr/bin/env bash
# Checks that every C/C++ source git tracks in src/ and tests/ is laid out as .clang-format says
# (clang-format 14; the fuzz inputs in tests/fuzz/corpus and tests/fuzz/regression are data, not
# code). Names the files that are not and fails; `--fix` formats them in place instead.
# CLANG_FORMAT names another binary of the same version.
set -euo pipefail
cd "$(dirname "$0")/.."

fix=false
case "${1:-}" in
  --fix) fix=true ;;
  "") ;;
  *) echo "usage: $0 [--fix]" >&2; exit 2 ;;
esac

format=${CLANG_FORMAT:-clang-format-14}
if ! command -v "$format" >/dev/null; then
  echo "$format not found (Debian package clang-format-14, see tools/packages.txt)" >&2
  exit 2
fi
# A broken .clang-format fails here once, rather than as a difference in every file.
"$format" --style=file --dump-config >/dev/null

mapfile -d '' -t files < <(git ls-files -z -- 'src/*.h' 'src/*.cpp' 'src/*.c' 'tests/*.h' 'tests/*.cpp' \
  ':(exclude)tests/fuzz/corpus/' ':(exclude)tests/fuzz/regression/')
present=()
for f in "${files[@]}"; do
  [ -f "$f" ] && present+=("$f") # a file deleted in the work tree but not yet in the index is skipped
done
files=("${present[@]}")

# One run over all files; each difference is reported as "file:line:col: error: ...".
report=$("$format" --style=file --dry-run -Werror --ferror-limit=1 "${files[@]}" 2>&1 || true)
mapfile -t unformatted < <(sed -n -E 's/^(.*):[0-9]+:[0-9]+: error: code should be clang-formatted.*/\1/p' <<<"$report" | sort -u)
if { [ ${#unformatted[@]} -eq 0 ] && [ -n "$report" ]; } || grep -q 'PLEASE submit a bug report' <<<"$report"; then
  echo "$report" >&2 # clang-format itself failed: no verdict
  exit 2
fi

if [ ${#unformatted[@]} -eq 0 ]; then
  echo "All ${#files[@]} sources are formatted."
  exit 0
fi

if $fix; then
  "$format" --style=file -i "${unformatted[@]}"
  printf 'formatted %s\n' "${unformatted[@]}"
  exit 0
fi

printf 'not formatted: %s\n' "${unformatted[@]}"
echo "${#unformatted[@]} of ${#files[@]} sources differ from .clang-format; tools/check-format.sh --fix formats them." >&2
exit 1
