/*
 * Supplies the file, audio and process helpers that the package tests build on. The tests run a
 * tool through RunTool(), read what it left with ReadAll(), and then undo the scrambling or decode
 * the sound to look inside. Failures come back as plain values, such as empty bytes, false or -1,
 * and the caller has to check them. Levels are in decibels relative to an amplitude of 1, with
 * -200 standing for silence.
 */
#include "package_test_support.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace package_test {

// A file that cannot be opened gives the same empty result as an empty file.
Bytes ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  // The temporary stream closes at the end of the statement, so the text is on file before a tool
  // is started on it.
  std::ofstream(path, std::ios::binary) << text;
}

bool StartsWith(const Bytes& bytes, const std::string& prefix) {
  // A char may be signed, so 0x89 could compare as -119 against 137 without the cast.
  return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin(),
                                                     [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; });
}

Bytes BuildKey() {
  std::string hex = POCKET_SCRAMBLE_KEY_HEX;
  if (hex.size() != 20) return {};
  Bytes key;
  for (size_t i = 0; i < 20; i += 2) {
    char* end = nullptr;
    std::string pair = hex.substr(i, 2);
    long v = std::strtol(pair.c_str(), &end, 16);
    // Parsing must use up both characters: for "0g" it stops at the g, and the key is refused.
    if (*end != '\0') return {};
    key.push_back(static_cast<uint8_t>(v));
  }
  return key;
}

// XOR with the repeating key, so the same call scrambles and descrambles. With ten key bytes, byte
// 12 uses key[2]. An empty key returns the input unchanged.
Bytes Descramble(Bytes bytes, const Bytes& key) {
  for (size_t i = 0; i < bytes.size() && !key.empty(); ++i) bytes[i] ^= key[i % key.size()];
  return bytes;
}

bool DecodeOgg(const std::filesystem::path& path, Pcm& out) {
  OggVorbis_File vf;
  if (ov_fopen(path.c_str(), &vf) != 0) return false;
  vorbis_info* vi = ov_info(&vf, -1);
  out.channels = vi->channels;
  out.rate = vi->rate;
  out.samples.clear();
  bool ok = true;
  for (;;) {
    float** pcm = nullptr;
    int section = 0;
    // Returns frames per channel, 0 at the end and a negative value on an error. The samples come
    // as one array per channel and are interleaved below.
    long n = ov_read_float(&vf, &pcm, 4096, &section);
    if (n == 0) break;
    if (n < 0) {
      ok = false;
      break;
    }
    for (long i = 0; i < n; ++i) {
      for (int c = 0; c < out.channels; ++c) out.samples.push_back(pcm[c][i]);
    }
  }
  ov_clear(&vf);
  return ok;
}

float PeakDb(const std::vector<float>& samples) {
  float peak = 0.f;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  // The logarithm of 0 is minus infinity, so silence gets a finite floor instead.
  return peak > 0.f ? 20.f * std::log10(peak) : -200.f;
}

// from and count are in samples, not frames. The default count is handled apart because adding it
// to from would overflow.
float RmsDb(const std::vector<float>& samples, size_t from, size_t count) {
  size_t end = count == SIZE_MAX ? samples.size() : std::min(samples.size(), from + count);
  if (from >= end) return -200.f;
  double sum = 0.0;
  for (size_t i = from; i < end; ++i) sum += static_cast<double>(samples[i]) * samples[i];
  double rms = std::sqrt(sum / (end - from));
  return rms > 0.0 ? static_cast<float>(20.0 * std::log10(rms)) : -200.f;
}

int RunTool(const std::string& program, const std::vector<std::string>& args, const std::string& stderrFile) {
  std::vector<std::string> all = {program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers refer to the strings in all, which must not change before execv().
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, STDOUT_FILENO);
    int err = stderrFile.empty() ? devnull : open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(err, STDERR_FILENO);
    execv(program.c_str(), argv.data());
    // Reached only if execv() failed. _exit() skips the exit handlers and stream buffers copied
    // from the test process.
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  // A tool killed by a signal has no exit status and gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::filesystem::path FreshTempDir(const std::string& name) {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("pocket-" + name + "-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace package_test
