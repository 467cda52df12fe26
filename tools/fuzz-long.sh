#!/usr/bin/env bash
# Fuzzes for longer than CI does, from random seeds with parallel workers: every target, or those
# named, for SECONDS each. Each input that crashes a target, leaks, runs out of memory or times out
# is minimised and added to tests/fuzz/regression/NAME, where CI replays it from then on: commit it
# with the mend. The corpus a target grows stays in build-fuzz/long/NAME/corpus and the next long
# run goes on from it.
# Usage: fuzz-long.sh [-t SECONDS] [-w WORKERS] [NAME...]   (default: 600 s, half the cores)
set -euo pipefail
source "$(dirname "$0")/fuzz-common.sh"
seconds=600
workers=$(( $(nproc) / 2 > 0 ? $(nproc) / 2 : 1 ))
while getopts t:w: opt; do
	case $opt in
	t) seconds=$OPTARG ;;
	w) workers=$OPTARG ;;
	*) sed -n 's/^# Usage: //p' "$0"; exit 2 ;;
	esac
done
shift $((OPTIND - 1))
targets=("$@")
[ ${#targets[@]} -gt 0 ] || mapfile -t targets < <(fuzzTargets)
fuzzBuildTargets "${targets[@]}"

# The stored input of the target with the same bytes as the file given, if there is one.
storedCopy()
{
	local hash kept
	hash=$(sha1sum <"$2" | cut -d' ' -f1)
	while read -r kept; do
		if [ "$(sha1sum <"$kept" | cut -d' ' -f1)" = "$hash" ]; then
			echo "${kept#"$fuzzTop"/}"
			return
		fi
	done < <(fuzzStoredInputs "$1")
}

# Adds a finding to the target's regression folder, minimised where it still fails on its own,
# named after the kind of fault and the hash of its bytes. A stored input that still fails (its
# fault is not mended yet), or its minimised form, is not added again.
keepFinding()
{
	local binary=$1 name=$2 found=$3 kind=${3##*/}
	kind=${kind%%-*}
	# A fault that no one input makes (memory several built up, a worker that died between
	# inputs) leaves an empty file.
	[ -s "$found" ] || { echo "  $kind: with no input of its own: see the log"; return; }
	local kept
	kept=$(storedCopy "$name" "$found")
	[ -z "$kept" ] || { echo "  $kind: still fails: $kept"; return; }
	local minimised=$found.min
	# Shrinking keeps to the same fault: the same top frames of the report.
	ASAN_OPTIONS=dedup_token_length=3 "$binary" "${limits[@]}" -minimize_crash=1 -max_total_time=60 -exact_artifact_path="$minimised" \
		"$found" >"$found.minimise.log" 2>&1 || true
	[ -s "$minimised" ] || minimised=$found
	kept=$(storedCopy "$name" "$minimised")
	[ -z "$kept" ] || { echo "  $kind: still fails: $kept"; return; }
	local to
	to=$fuzzTop/tests/fuzz/regression/$name/$kind-$(sha1sum <"$minimised" | cut -d' ' -f1)
	mkdir -p "${to%/*}"
	cp "$minimised" "$to"
	echo "  $kind: added ${to#"$fuzzTop"/} ($(stat -c %s "$to") bytes)"
}

# Copies the stored inputs of a target that pass on their own into a folder of seeds. Those that
# still fail (faults not mended yet) are named and left out: every worker would stop on them.
copyPassingSeeds()
{
	local binary=$1 name=$2 seeds=$3 f
	rm -rf "$seeds"
	mkdir -p "$seeds"
	while read -r f; do
		if "$binary" "${limits[@]}" "$f" >/dev/null 2>&1; then
			cp "$f" "$seeds/$(basename "$(dirname "$f")")-$(basename "$f")"
		else
			echo "  still fails: ${f#"$fuzzTop"/}"
		fi
	done < <(fuzzStoredInputs "$name")
}

for name in "${targets[@]}"; do
	work=$fuzzBuild/long/$name
	binary=$fuzzBuild/tests/fuzz/fuzz_$name
	echo "== fuzz_$name: $seconds s, $workers workers"
	mapfile -t limits < <(fuzzLimitsOf "$name")
	copyPassingSeeds "$binary" "$name" "$work/seeds"
	rm -rf "$work/found"
	mkdir -p "$work/corpus" "$work/found"
	# Fork mode goes on after a finding; only the first folder is written to.
	"$binary" -fork="$workers" -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1 \
		-max_total_time="$seconds" "${limits[@]}" -artifact_prefix="$work/found/" \
		"$work/corpus" "$work/seeds" >"$work/log.txt" 2>&1 || true
	grep -aE '^#[0-9]+: ' "$work/log.txt" | tail -n 1 || true
	shopt -s nullglob
	findings=("$work"/found/{crash,leak,oom,timeout}-*)
	shopt -u nullglob
	echo "  ${#findings[@]} findings (log: ${work#"$fuzzTop"/}/log.txt)"
	for found in "${findings[@]}"; do
		[[ $found == *.min || $found == *.log ]] || keepFinding "$binary" "$name" "$found"
	done
done
