#!/usr/bin/env bash
# Checks that includes point down the layers of src/: the ground (core/base/) includes nothing of
# the engine above it, nothing below binding/ includes it (start-up, which connects the script
# host to the render thread, is the one exception), only binding/ sees the interpreter's headers,
# and inside render/ each layer includes only the layers below it. Prints every include that breaks
# a rule; exits non-zero when there is one.
set -euo pipefail
cd "$(dirname "$0")/../src"

status=0
report() {
	echo "$1: $2"
	status=1
}

while IFS=: read -r file line text; do
	report "$file:$line" "core/base/ includes a layer above it: $text"
done < <(grep -rnE '^#include "' core/base | grep -vE '#include "core/base/' || true)

while IFS=: read -r file line text; do
	[ "$file" = core/Startup.cpp ] && continue
	report "$file:$line" "below binding/, includes it: $text"
done < <(grep -rnE '^#include "binding/' --include='*.h' --include='*.cpp' --include='*.c' . \
	| sed 's|^\./||' | grep -v '^binding/' || true)

while IFS=: read -r file line text; do
	report "$file:$line" "outside binding/, includes the interpreter: $text"
done < <(grep -rnE '^#include <ruby' --include='*.h' --include='*.cpp' --include='*.c' . \
	| sed 's|^\./||' | grep -v '^binding/' || true)

# Inside render/ each subfolder includes only those before it in this order.
order=(value gl shader draw image screen bitmap frame)
for ((i = 0; i < ${#order[@]}; i++)); do
	above=$(IFS='|'; echo "${order[*]:i+1}")
	[ -n "$above" ] || continue
	while IFS=: read -r file line text; do
		report "$file:$line" "render/${order[i]}/ includes a render folder above it: $text"
	done < <(grep -rnE "^#include \"render/($above)/" "render/${order[i]}" || true)
done

[ $status -eq 0 ] && echo "Includes point down."
exit $status
