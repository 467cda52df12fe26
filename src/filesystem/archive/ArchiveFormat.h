#pragma once
// The constants of the encrypted game archives and their key stream. The readers and the archive
// writer under tools/ take them from here, so that both always agree.
#include <cstdint>

// The first key of a version-1 table.
constexpr uint32_t kArchiveSeed = 0x5E1F0DA3u;
// The key step k' = k * multiplier + addend (mod 2^32) of version-1 tables and of every entry's
// contents. The multiplier is 1 mod 4 and the addend odd, so the step runs through all 2^32 keys
// before it repeats.
constexpr uint32_t kArchiveStepMultiplier = 0x2C9277B5u;
constexpr uint32_t kArchiveStepAddend = 0x6B43A9B5u;
// A version-3 archive stores a base; its table key is base * multiplier + addend (mod 2^32).
constexpr uint32_t kArchiveTableMultiplier = 0x9E3779B1u;
constexpr uint32_t kArchiveTableAddend = 0x7F4A7C15u;

// The header of every archive: "ZEPHAD", a zero byte, then the table format (1 or 3).
constexpr char kArchiveMagic[7] = {'Z', 'E', 'P', 'H', 'A', 'D', '\0'};
constexpr uint8_t kArchiveTableV1 = 1;
constexpr uint8_t kArchiveTableV3 = 3;
constexpr uint32_t kArchiveHeaderSize = 8;

// Longest entry name in bytes; an archive with a longer one is refused.
constexpr uint32_t kArchiveMaxName = 511;

constexpr uint32_t archiveStep(uint32_t key) { return key * kArchiveStepMultiplier + kArchiveStepAddend; }

constexpr uint32_t archiveTableKey(uint32_t base) { return base * kArchiveTableMultiplier + kArchiveTableAddend; }

// Applying the step n times is again an affine map k -> mul*k + add, built by repeated squaring.
// It lets a seek far into an entry cost a few dozen multiplications instead of one step per word,
// and lets the reader run several keys side by side, each jumping ahead by the same map.
struct ArchiveKeyMap
{
	uint32_t mul, add;
	constexpr uint32_t operator()(uint32_t key) const { return key * mul + add; }
};

constexpr ArchiveKeyMap archiveStepMap(uint64_t steps)
{
	ArchiveKeyMap done{1, 0};                                        // the steps taken so far
	ArchiveKeyMap power{kArchiveStepMultiplier, kArchiveStepAddend}; // 2^i steps
	while (steps)
	{
		if (steps & 1)
			done = {done.mul * power.mul, done.add * power.mul + power.add};
		power = {power.mul * power.mul, power.add * power.mul + power.add};
		steps >>= 1;
	}
	return done;
}

// The key `steps` steps after `key`.
constexpr uint32_t archiveAdvance(uint32_t key, uint64_t steps) { return archiveStepMap(steps)(key); }

static_assert(archiveAdvance(kArchiveSeed, 3) == archiveStep(archiveStep(archiveStep(kArchiveSeed))));
static_assert(kArchiveStepMultiplier % 4 == 1 && kArchiveStepAddend % 2 == 1);
