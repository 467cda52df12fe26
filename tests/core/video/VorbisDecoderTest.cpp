// The movie sound decoder over the packets of an Ogg Vorbis file made at test time.
#include "core/video/VorbisDecoder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using Packet = std::vector<uint8_t>;

// Every packet of the file's one logical stream, the three headers first.
std::vector<Packet> readPackets(const std::string &path)
{
	std::ifstream in(path, std::ios::binary);
	const std::string bytes((std::istreambuf_iterator<char>(in)), {});
	ogg_sync_state sync;
	ogg_sync_init(&sync);
	char *buffer = ogg_sync_buffer(&sync, long(bytes.size()));
	std::memcpy(buffer, bytes.data(), bytes.size());
	ogg_sync_wrote(&sync, long(bytes.size()));
	ogg_stream_state stream;
	bool streamOpen = false;
	std::vector<Packet> packets;
	ogg_page page;
	while (ogg_sync_pageout(&sync, &page) == 1)
	{
		if (!streamOpen)
		{
			ogg_stream_init(&stream, ogg_page_serialno(&page));
			streamOpen = true;
		}
		ogg_stream_pagein(&stream, &page);
		ogg_packet op;
		while (ogg_stream_packetout(&stream, &op) == 1)
			packets.emplace_back(op.packet, op.packet + op.bytes);
	}
	if (streamOpen)
		ogg_stream_clear(&stream);
	ogg_sync_clear(&sync);
	return packets;
}

// The three headers as a WebM track's codec data: a count, the Xiph-laced sizes of the first two,
// then the packets.
std::vector<uint8_t> codecData(const std::vector<Packet> &packets)
{
	std::vector<uint8_t> data{2};
	for (int i = 0; i < 2; ++i)
	{
		size_t n = packets[i].size();
		for (; n >= 255; n -= 255)
			data.push_back(255);
		data.push_back(uint8_t(n));
	}
	for (int i = 0; i < 3; ++i)
		data.insert(data.end(), packets[i].begin(), packets[i].end());
	return data;
}

std::vector<float> decodeAudio(uvpx::VorbisDecoder &decoder, const std::vector<Packet> &packets)
{
	std::vector<float> out;
	for (size_t i = 3; i < packets.size(); ++i)
		decoder.decode(packets[i].data(), packets[i].size(), out);
	return out;
}
} // namespace

// After a reset the same packets decode to the same samples: nothing of the previous end overlaps
// the new start.
TEST(VorbisDecoder, ResetStartsAnew)
{
	if (std::system("command -v sox >/dev/null && command -v oggenc >/dev/null") != 0)
		GTEST_SKIP() << "sox and oggenc are needed";
	TempDir dir;
	const std::string wav = dir.str() + "/tone.wav", ogg = dir.str() + "/tone.ogg";
	ASSERT_EQ(0, std::system(("sox -q -n -r 22050 -c 2 -b 16 '" + wav +
	                          "' synth 0.5 sine 440 vol 0.5 && oggenc -Q -o '" + ogg + "' '" + wav + "'")
	                             .c_str()));
	const std::vector<Packet> packets = readPackets(ogg);
	ASSERT_GT(packets.size(), 4u);
	const std::vector<uint8_t> setup = codecData(packets);

	uvpx::VorbisDecoder decoder;
	ASSERT_TRUE(decoder.init(setup.data(), setup.size(), 2));
	const std::vector<float> first = decodeAudio(decoder, packets);
	ASSERT_GE(first.size(), 2u * 11025) << "half a second of stereo";
	decoder.reset();
	const std::vector<float> again = decodeAudio(decoder, packets);
	ASSERT_EQ(first.size(), again.size());
	EXPECT_EQ(first, again);
}
