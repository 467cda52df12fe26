#include "core/video/VorbisDecoder.h"

#include <vorbis/codec.h>

namespace uvpx
{

struct VorbisDecoder::State
{
	vorbis_info info;
	vorbis_comment comment;
	vorbis_dsp_state dsp;
	vorbis_block block;
	// True once `dsp` and `block` are both set up; the destructor clears them only then.
	bool synthesis = false;
	int64_t packetNo = 0;
};

namespace
{

// The codec data holds a packet count minus one, the sizes of all but the last packet in Xiph
// lacing (runs of 255 ended by a smaller byte), then the packets. Every size is checked against
// what is left, so a damaged header cannot point outside the data.
bool splitHeaders(const uint8_t *data, size_t size, const uint8_t *packets[3], size_t sizes[3])
{
	if (size < 1 || data[0] != 2)
		return false;
	// Bytes 2, 30, 255, 45 give sizes 30 and 300, and the packets then begin at offsets 4, 34 and
	// 334.
	size_t pos = 1;
	for (int i = 0; i < 2; ++i)
	{
		size_t n = 0;
		while (true)
		{
			if (pos >= size)
				return false;
			const uint8_t b = data[pos++];
			n += b;
			if (b != 255)
				break;
		}
		sizes[i] = n;
	}
	size_t total = pos;
	for (int i = 0; i < 2; ++i)
	{
		// Subtracting cannot wrap, since `total` never exceeds `size`; adding a huge size to
		// `total` could.
		if (sizes[i] > size - total)
			return false;
		packets[i] = data + total;
		total += sizes[i];
	}
	packets[2] = data + total;
	sizes[2] = size - total;
	return sizes[2] > 0;
}

} // namespace

VorbisDecoder::VorbisDecoder() : s(new State)
{
	vorbis_info_init(&s->info);
	vorbis_comment_init(&s->comment);
}

VorbisDecoder::~VorbisDecoder()
{
	if (s->synthesis)
	{
		vorbis_block_clear(&s->block);
		vorbis_dsp_clear(&s->dsp);
	}
	vorbis_comment_clear(&s->comment);
	vorbis_info_clear(&s->info);
	delete s;
}

bool VorbisDecoder::init(const uint8_t *setup, size_t size, int channels)
{
	const uint8_t *packets[3];
	size_t sizes[3];
	if (s->synthesis || !splitHeaders(setup, size, packets, sizes))
		return false;
	for (int i = 0; i < 3; ++i)
	{
		ogg_packet op{};
		op.packet = const_cast<unsigned char *>(packets[i]);
		op.bytes = long(sizes[i]);
		op.b_o_s = i == 0;
		op.packetno = i;
		if (vorbis_synthesis_headerin(&s->info, &s->comment, &op) != 0)
			return false;
	}
	if (s->info.channels != channels || vorbis_synthesis_init(&s->dsp, &s->info) != 0)
		return false;
	if (vorbis_block_init(&s->dsp, &s->block) != 0)
	{
		vorbis_dsp_clear(&s->dsp);
		return false;
	}
	s->synthesis = true;
	s->packetNo = 3;
	return true;
}

void VorbisDecoder::decode(const uint8_t *data, size_t size, std::vector<float> &out)
{
	if (!s->synthesis || size == 0)
		return;
	ogg_packet op{};
	op.packet = const_cast<unsigned char *>(data);
	op.bytes = long(size);
	op.packetno = s->packetNo++;
	if (vorbis_synthesis(&s->block, &op) != 0 || vorbis_synthesis_blockin(&s->dsp, &s->block) != 0)
		return;
	float **pcm = nullptr;
	int frames;
	const int channels = s->info.channels;
	while ((frames = vorbis_synthesis_pcmout(&s->dsp, &pcm)) > 0)
	{
		const size_t start = out.size();
		out.resize(start + size_t(frames) * size_t(channels));
		float *dst = out.data() + start;
		for (int f = 0; f < frames; ++f)
			for (int c = 0; c < channels; ++c)
				*dst++ = pcm[c][f];
		vorbis_synthesis_read(&s->dsp, frames);
	}
}

void VorbisDecoder::reset()
{
	if (s->synthesis)
		vorbis_synthesis_restart(&s->dsp);
}

} // namespace uvpx
