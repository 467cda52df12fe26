#pragma once
// Sorting drawing-order entries by (z, key, stamp) without comparisons: the three fields, each
// taken as its distance from the smallest value present, are packed into one 64-bit number, and
// a least-significant-digit radix sort runs over the bits that vary. A scene whose sprites all
// move sorts thousands of entries every frame; this takes two or three linear passes where a
// comparison sort takes n log n comparisons of three fields.
//
// Entries are any type with the fields `int64_t z`, `int key` and `uint32_t stamp`. Stamps are
// unique, so the order is total and the result is the one every correct sort gives.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace draw_order_detail
{
inline int bitsFor(uint64_t range) { return range == 0 ? 0 : 64 - __builtin_clzll(range); }
} // namespace draw_order_detail

// Keeps its buffers between calls, so that sorting every frame allocates nothing once the
// scene has its size.
template <class Entry> class DrawOrderSorter
{
public:
	// Sorts `entries`. Returns false, leaving them as they were, when the three ranges together
	// need more than 64 bits; the caller sorts by comparison then.
	bool sort(std::vector<Entry> &entries);

private:
	std::vector<Entry> spare;
	std::vector<uint64_t> keys, spareKeys;
};

template <class Entry> bool DrawOrderSorter<Entry>::sort(std::vector<Entry> &entries)
{
	using draw_order_detail::bitsFor;
	const size_t n = entries.size();
	if (n < 2)
		return true;
	int64_t zMin = entries[0].z, zMax = zMin;
	int kMin = entries[0].key, kMax = kMin;
	uint32_t sMin = entries[0].stamp, sMax = sMin;
	for (const Entry &e : entries)
	{
		zMin = std::min(zMin, e.z);
		zMax = std::max(zMax, e.z);
		kMin = std::min(kMin, e.key);
		kMax = std::max(kMax, e.key);
		sMin = std::min(sMin, e.stamp);
		sMax = std::max(sMax, e.stamp);
	}
	// Distances taken in unsigned arithmetic, which cannot overflow; z sums two ints, so its
	// range fits in 34 bits.
	const int zBits = bitsFor(uint64_t(zMax) - uint64_t(zMin));
	const int kBits = bitsFor(uint64_t(int64_t(kMax) - kMin));
	const int sBits = bitsFor(uint64_t(sMax - sMin));
	const int bits = zBits + kBits + sBits;
	if (bits > 64)
		return false;
	if (bits == 0)
		return true;
	auto packed = [=](const Entry &e) -> uint64_t {
		uint64_t v = uint64_t(e.z) - uint64_t(zMin);
		v = kBits ? (v << kBits) | uint64_t(int64_t(e.key) - kMin) : v;
		return sBits ? (v << sBits) | uint64_t(e.stamp - sMin) : v;
	};

	constexpr int digitBits = 11;
	constexpr size_t buckets = size_t(1) << digitBits;
	keys.resize(n);
	spareKeys.resize(n);
	for (size_t i = 0; i < n; ++i)
		keys[i] = packed(entries[i]);
	spare.resize(n);
	for (int shift = 0; shift < bits; shift += digitBits)
	{
		uint32_t count[buckets] = {};
		for (size_t i = 0; i < n; ++i)
			++count[(keys[i] >> shift) & (buckets - 1)];
		// Every entry in one bucket: this digit orders nothing.
		if (count[(keys[0] >> shift) & (buckets - 1)] == n)
			continue;
		uint32_t at = 0;
		for (size_t b = 0; b < buckets; ++b)
		{
			const uint32_t c = count[b];
			count[b] = at;
			at += c;
		}
		for (size_t i = 0; i < n; ++i)
		{
			const uint32_t to = count[(keys[i] >> shift) & (buckets - 1)]++;
			spareKeys[to] = keys[i];
			spare[to] = entries[i];
		}
		keys.swap(spareKeys);
		entries.swap(spare);
	}
	return true;
}
