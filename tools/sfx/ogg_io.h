#pragma once
// Ogg Vorbis in memory: encoding the rendered samples and decoding a file
// again to measure what a player will actually hear.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace sfx {

// Encodes interleaved float samples (-1..1). `serial` names the Ogg stream;
// a fixed value keeps the file the same from build to build. `comments` are
// KEY=value tags. False on an encoder error.
bool EncodeVorbis(const std::vector<float>& samples, int channels, int rate, float quality, int serial,
                  const std::vector<std::pair<std::string, std::string>>& comments, std::vector<uint8_t>& out);

struct Decoded {
  int channels = 0;
  long rate = 0;
  std::vector<float> samples;  // interleaved
};

// False when the bytes are not a Vorbis stream libvorbisfile can read.
bool DecodeVorbis(const std::vector<uint8_t>& bytes, Decoded& out);

}  // namespace sfx
