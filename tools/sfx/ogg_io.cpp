/*
 * Converts between interleaved float samples and Ogg Vorbis bytes without touching a file.
 * EncodeVorbis emits the three header packets first, then pushes the samples through libvorbis in
 * chunks; packets go into an Ogg stream, whose finished pages are appended to the output.
 * DecodeVorbis lets libvorbisfile pull the bytes through the Mem callbacks, which share one
 * MemoryFile cursor.
 */
#include "ogg_io.h"

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

namespace sfx {
namespace {

// Copies the page at once, because its pointers refer to memory inside the stream state that the
// next call on the stream may reuse.
void Append(std::vector<uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

// Borrows the caller's vector, which must outlive the decoder. `pos` stays within 0..size: MemRead
// clamps and MemSeek refuses anything outside, so the subtraction in MemRead cannot wrap.
struct MemoryFile {
  const std::vector<uint8_t>* bytes;
  size_t pos;
};

size_t MemRead(void* ptr, size_t size, size_t count, void* source) {
  auto* f = static_cast<MemoryFile*>(source);
  size_t want = size * count;
  size_t n = std::min(want, f->bytes->size() - f->pos);
  std::memcpy(ptr, f->bytes->data() + f->pos, n);
  f->pos += n;
  // Like fread, counts whole items; 0 at the end of the bytes tells libvorbisfile that the file is
  // over.
  return size ? n / size : 0;
}

int MemSeek(void* source, ogg_int64_t offset, int whence) {
  auto* f = static_cast<MemoryFile*>(source);
  ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(f->pos)
                                                                 : static_cast<ogg_int64_t>(f->bytes->size());
  ogg_int64_t to = base + offset;
  // Landing exactly on the end is allowed, since libvorbisfile seeks there to learn the length.
  if (to < 0 || to > static_cast<ogg_int64_t>(f->bytes->size())) return -1;
  f->pos = static_cast<size_t>(to);
  return 0;
}

long MemTell(void* source) { return static_cast<long>(static_cast<MemoryFile*>(source)->pos); }

}  // namespace

bool EncodeVorbis(const std::vector<float>& samples, int channels, int rate, float quality, int serial,
                  const std::vector<std::pair<std::string, std::string>>& comments, std::vector<uint8_t>& out) {
  out.clear();
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
    vorbis_info_clear(&vi);
    return false;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  for (const auto& [key, value] : comments) vorbis_comment_add_tag(&vc, key.c_str(), value.c_str());

  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, serial);

  ogg_packet header, headerComment, headerCode;
  vorbis_analysis_headerout(&vd, &vc, &header, &headerComment, &headerCode);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &headerComment);
  ogg_stream_packetin(&os, &headerCode);
  ogg_page page;
  // The audio starts on a fresh page, as the format asks.
  while (ogg_stream_flush(&os, &page) != 0) Append(out, page);

  // An incomplete last frame is dropped: 7 stereo samples make 3 frames.
  size_t frames = samples.size() / channels;
  const size_t kChunk = 4096;
  bool eos = false;
  // 10000 frames go in as 4096, 4096 and 1808, then one round with n == 0 closes the stream.
  for (size_t at = 0; !eos;) {
    size_t n = std::min(kChunk, frames - at);
    if (n == 0) {
      // A zero count marks the end of input, so libvorbis can finish its last blocks and flag the
      // final packet.
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (size_t i = 0; i < n; ++i) {
        for (int c = 0; c < channels; ++c) buffer[c][i] = samples[(at + i) * channels + c];
      }
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      at += n;
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&vd, &packet)) {
        ogg_stream_packetin(&os, &packet);
        while (ogg_stream_pageout(&os, &page) != 0) {
          Append(out, page);
          if (ogg_page_eos(&page)) eos = true;
        }
      }
    }
    if (n == 0 && !eos) {
      while (ogg_stream_flush(&os, &page) != 0) {
        Append(out, page);
        if (ogg_page_eos(&page)) eos = true;
      }
      // Ends the loop even if no page carried the end flag.
      eos = true;
    }
  }
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return !out.empty();
}

bool DecodeVorbis(const std::vector<uint8_t>& bytes, Decoded& out) {
  MemoryFile file{&bytes, 0};
  OggVorbis_File vf;
  // There is no close callback, as the bytes belong to the caller.
  ov_callbacks callbacks{MemRead, MemSeek, nullptr, MemTell};
  if (ov_open_callbacks(&file, &vf, nullptr, 0, callbacks) != 0) return false;
  vorbis_info* vi = ov_info(&vf, -1);
  out.channels = vi->channels;
  out.rate = vi->rate;
  out.samples.clear();
  bool ok = true;
  for (;;) {
    float** pcm = nullptr;
    int section = 0;
    long n = ov_read_float(&vf, &pcm, 4096, &section);
    if (n == 0) break;
    if (n < 0) {
      // A hole is a gap in the data; decoding carries on after it, while other errors end it with
      // false.
      if (n == OV_HOLE) continue;
      ok = false;
      break;
    }
    for (long i = 0; i < n; ++i) {
      for (int c = 0; c < out.channels; ++c) out.samples.push_back(pcm[c][i]);
    }
  }
  ov_clear(&vf);
  return ok && !out.samples.empty();
}

}  // namespace sfx
