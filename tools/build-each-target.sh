#!/usr/bin/env bash
# Builds every target of the build (or the targets named) on its own, each in a freshly
# configured folder: a target that builds only because another one happened to run first (a
# missing dependency, a folder some other step makes) fails here every time instead of now and
# then in a parallel build. Extra cmake arguments come from $CONFIGURE (for example
# CONFIGURE="-DZEPH_FUZZ=ON" with CC=clang CXX=clang++ for the fuzz targets); $JOBS limits the
# parallel compile jobs. The folder of a failed target is kept, with its log, and named.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/zeph-each-target.XXXXXX")
read -r -a configure <<<"${CONFIGURE:-}"

configureInto()
{
	cmake -S "$top" -B "$1" "${configure[@]}" >"$1.log" 2>&1
}

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
	configureInto "$work/list"
	# Object, preprocessed and assembly files get rules of their own; cmake's own and the
	# test-running targets are not built things.
	mapfile -t targets < <(cmake --build "$work/list" --target help | sed -n 's/^\.\.\. \([^ ]*\).*/\1/p' |
		grep -vE '\.(o|i|s)$|^(all|clean|depend|edit_cache|rebuild_cache|test|install|list_install_components)$')
	rm -rf "$work/list" "$work/list.log"
fi

failed=()
for target in "${targets[@]}"; do
	dir="$work/$target"
	start=$SECONDS
	if configureInto "$dir" && cmake --build "$dir" -j "${JOBS:-$(nproc)}" --target "$target" >>"$dir.log" 2>&1; then
		echo "ok      $target ($((SECONDS - start)) s)"
		rm -rf "$dir" "$dir.log"
	else
		echo "FAILED  $target: see $dir.log"
		failed+=("$target")
	fi
done

if [ ${#failed[@]} -gt 0 ]; then
	echo "${#failed[@]} of ${#targets[@]} targets do not build on their own: ${failed[*]}"
	exit 1
fi
echo "All ${#targets[@]} targets build on their own."
rmdir "$work"
