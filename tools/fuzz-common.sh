# Sourced by the fuzz scripts: where the fuzz build lives, how its targets are built, and the
# environment and limits every fuzz run gets, in CI and in the long runs alike.
fuzzTop=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
fuzzBuild=${FUZZ_BUILD_DIR:-$fuzzTop/build-fuzz}

# No display, no sound card; the leak checker skips the known leaks of our dependencies.
fuzzEnv=(SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
	LSAN_OPTIONS=suppressions=$fuzzTop/tests/sanitizer/lsan.supp:print_suppressions=0)
export "${fuzzEnv[@]}"
# An input that takes 2 GB or 10 s is a finding: a forged size was believed.
fuzzLimits=(-rss_limit_mb=2048 -timeout=10)

# The limits of a target: fuzzLimits, or tighter ones for the targets whose every input must stay
# small. Drawing one line of text and decoding one sound effect never take one block of more than
# 300 MB; the process limit leaves room beside that for the target's own start (180 MB with the GL
# context of the text target), the copy the sound library keeps of a decoded effect and the freed
# memory the address checker holds back (256 MB). Sound effects get longer inputs: a sound that
# unpacks to 300 MB fits in 20 KB of FLAC.
fuzzLimitsOf()
{
	case $1 in
	font_text) printf '%s\n' -rss_limit_mb=1024 -malloc_limit_mb=300 -timeout=10 ;;
	sound_effect) printf '%s\n' -rss_limit_mb=1024 -malloc_limit_mb=300 -timeout=10 -max_len=65536 ;;
	*) printf '%s\n' "${fuzzLimits[@]}" ;;
	esac
}

# The targets: every tests/fuzz/NAME.cpp is the target fuzz_NAME.
fuzzTargets()
{
	(cd "$fuzzTop/tests/fuzz" && ls *.cpp | sed 's/\.cpp$//')
}

# Configures the fuzz build with clang and builds the targets named (without "fuzz_").
fuzzBuildTargets()
{
	CC=clang CXX=clang++ cmake -S "$fuzzTop" -B "$fuzzBuild" -DZEPH_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build "$fuzzBuild" -j "${JOBS:-$(nproc)}" --target "${@/#/fuzz_}"
}

# The stored inputs of a target, in a fixed order: its seeds (tests/fuzz/corpus/NAME), then every
# input that ever found a fault in it (tests/fuzz/regression/NAME), each folder in name order.
# Empty files are left out: libFuzzer tries the empty input first anyway.
fuzzStoredInputs()
{
	local dir
	for dir in "$fuzzTop/tests/fuzz/corpus/$1" "$fuzzTop/tests/fuzz/regression/$1"; do
		[ -d "$dir" ] && find "$dir" -type f -size +0 | LC_ALL=C sort
	done
	return 0
}
