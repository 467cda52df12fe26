#pragma once
// Turns the Vorbis packets of a WebM audio track into interleaved float samples.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace uvpx
{

class VorbisDecoder
{
public:
	VorbisDecoder();
	~VorbisDecoder();
	VorbisDecoder(const VorbisDecoder &) = delete;
	VorbisDecoder &operator=(const VorbisDecoder &) = delete;

	// `setup` is the track's codec data: the three Vorbis headers, Xiph-laced. False when they
	// are damaged or do not match the track's channel count.
	bool init(const uint8_t *setup, size_t size, int channels);

	// Decodes one packet and appends its samples (interleaved) to `out`. A damaged packet adds
	// nothing.
	void decode(const uint8_t *data, size_t size, std::vector<float> &out);

	// Forgets the stream position, for playing from the start again.
	void reset();

private:
	struct State;
	State *s;
};

} // namespace uvpx
