#!/usr/bin/env bash
# Runs one fuzz target as CI does, the same way every time, so that it fails only on a fault in
# the code it runs and never on one it happened to find: every stored input of the target first
# (its seeds, then every input that ever found a fault in it: tests/fuzz/corpus/NAME and
# tests/fuzz/regression/NAME), then MUTATIONS mutations of them from a fixed seed.
# Usage: run-fuzz-target.sh BINARY NAME MUTATIONS WORKDIR [LIBFUZZER-OPTION...]
#
# The stored inputs go in as a list in a fixed order (a folder would be read in the file system's
# order, which differs from machine to machine and changes the mutations). What the run adds to
# its corpus goes to WORKDIR, emptied first: the source tree is only read, and the next run starts
# from the same inputs.
set -euo pipefail
source "$(dirname "$0")/fuzz-common.sh"
binary=$1
name=$2
mutations=$3
work=$4
shift 4
seed=1
mapfile -t limits < <(fuzzLimitsOf "$name")

rm -rf "$work"
mkdir -p "$work/corpus"
mapfile -t stored < <(fuzzStoredInputs "$name")
seeds=()
if [ ${#stored[@]} -gt 0 ]; then
	for f in "${stored[@]}"; do
		case $f in *,*) echo "libFuzzer takes input lists apart at commas: rename $f"; exit 1 ;; esac
	done
	(IFS=,; printf '%s' "${stored[*]}") >"$work/stored.txt"
	seeds=(-seed_inputs=@"$work/stored.txt")
fi

# libFuzzer's run count takes in the empty input it tries first and the stored inputs.
runs=$((1 + ${#stored[@]} + mutations))
echo "fuzz_$name: ${#stored[@]} stored inputs, then $mutations mutations from seed $seed"
# The same addresses every time: libFuzzer mutates with the values the code compares, and some of
# them are addresses, of the heap and of the stack. So no address randomisation, and an
# environment of its own (the caller's variables would move the stack). -reload=0: the run reads
# back no corpus files but its own.
# Leaks are looked for once, when the run ends: the check after each input runs an input that
# allocated more than it freed once more first, and on a busy machine the start of libFuzzer's
# memory watcher (a thread) can fall into a run and cause such a repeat, which moves every later
# run and address. A leak still fails the run, its report naming where the memory was allocated;
# tools/fuzz-long.sh names the input.
ownEnvironment=(env -i PATH=/usr/local/bin:/usr/bin:/bin LC_ALL=C "${fuzzEnv[@]}")
noRandomisation=(setarch "$(uname -m)" -R)
if ! "${noRandomisation[@]}" true 2>/dev/null; then
	echo "fuzz_$name: addresses are randomised here (setarch -R is refused), so mutations may differ from run to run"
	noRandomisation=()
fi
"${ownEnvironment[@]}" "${noRandomisation[@]}" "$binary" -seed=$seed -runs=$runs -reload=0 -detect_leaks=0 -print_final_stats=1 "${limits[@]}" "$@" \
	-artifact_prefix="$work/" "${seeds[@]}" "$work/corpus" 2>&1 | tee "$work/log.txt"

# A stored input that libFuzzer did not read would go unchecked without a word.
if [ ${#stored[@]} -gt 0 ] && ! grep -aq "seed corpus: files: ${#stored[@]} " "$work/log.txt"; then
	echo "fuzz_$name: not every one of the ${#stored[@]} stored inputs was run"
	exit 1
fi
