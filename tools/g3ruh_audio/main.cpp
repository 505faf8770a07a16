// Turns the frames of a capture into the audio a 9600 bit/s G3RUH radio link would carry, so
// that a real TNC (Dire Wolf reading audio from standard input) can receive them. Each frame
// chunk without its KISS command byte is sent as one AX.25 frame; time tags are not sent.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "capture/kiss_deframer.h"
#include "capture/time_tag_stamper.h"
#include "g3ruh_audio/g3ruh_line_coder.h"
#include "g3ruh_audio/hdlc_bits.h"

namespace {

constexpr int kBitRate = 9600;
constexpr std::int16_t kAmplitude = 12000;
// Flags before the first frame let the receiver's descrambler and clock settle; a few between
// frames and after the last close each frame cleanly.
constexpr int kLeadingFlags = 400;
constexpr int kFlagsBetweenFrames = 4;
constexpr int kTrailingFlags = 400;

struct FrameCollector : quorvane::ChunkSink {
  void AcceptChunk(std::span<const std::uint8_t> chunk) override {
    if (quorvane::IsTimeTagChunk(chunk) || chunk.size() < 2 || chunk[0] != 0x00) return;
    frames.emplace_back(chunk.begin() + 1, chunk.end());
  }
  void AcceptOversizedChunk(std::size_t) override {}
  std::vector<std::vector<std::uint8_t>> frames;
};

}  // namespace

int main(int argc, char** argv) {
  using namespace quorvane::tools;
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr,
                 "usage: quorvane-g3ruh-audio CAPTURE OUTPUT [SAMPLE_RATE]\n"
                 "  writes 16-bit signed little-endian mono samples (default 48000 per second)\n");
    return 2;
  }
  const int sampleRate = argc == 4 ? std::atoi(argv[3]) : 48000;
  if (sampleRate <= 0 || sampleRate % kBitRate != 0) {
    std::fprintf(stderr, "the sample rate must be a multiple of %d\n", kBitRate);
    return 2;
  }

  std::ifstream input(argv[1], std::ios::binary);
  const std::vector<std::uint8_t> capture(std::istreambuf_iterator<char>(input), {});
  if (!input.eof() && !input) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  FrameCollector collector;
  quorvane::KissDeframer deframer(collector);
  deframer.Feed(capture);

  HdlcBits bits;
  bits.Flags(kLeadingFlags);
  for (const auto& frame : collector.frames) {
    bits.Frame(frame);
    bits.Flags(kFlagsBetweenFrames);
  }
  bits.Flags(kTrailingFlags);
  const auto samples = BasebandSamples(bits.bits(), sampleRate / kBitRate, kAmplitude);

  std::vector<char> bytes;
  bytes.reserve(samples.size() * 2);
  for (const std::int16_t sample : samples) {
    const auto value = static_cast<std::uint16_t>(sample);
    bytes.push_back(static_cast<char>(value & 0xFF));
    bytes.push_back(static_cast<char>(value >> 8));
  }
  std::ofstream output(argv[2], std::ios::binary | std::ios::trunc);
  output.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!output) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  std::fprintf(stderr, "%zu frames, %zu bits, %zu samples at %d per second\n",
               collector.frames.size(), bits.bits().size(), samples.size(), sampleRate);
  return 0;
}
