/*
 * Keeps per-channel statistics (count, minimum, maximum, sum of finite values), merges summary
 * rows of one bucket, and packs and unpacks the channels' statistics as bytes. Each channel is
 * encoded as a tag byte, a varint count, and its figures. The figures are zigzag varints when all
 * of them are whole numbers, or the eight little-endian bytes of each double otherwise. A constant
 * channel stores only its minimum, and decoding rebuilds its maximum and sum. Decoding rejects
 * unknown tags, a zero count, short input and trailing bytes.
 */
#include "archive/summary_row.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace quorvane {
namespace {

// How a channel's figures are kept. Most channels hold whole numbers (bytes, counters, flags),
// which go as variable-length integers; the others as the 8 bytes of their doubles.
enum StatsTag : std::uint8_t {
  // Decoding treats any tag above kReal as damage, so new tags must go at the end.
  kEmpty = 0,
  kConstantWhole = 1,
  kWhole = 2,
  kConstantReal = 3,
  kReal = 4,
};

// Whole numbers a double holds exactly.
constexpr double kLargestWhole = 9007199254740992.0;  // 2^53

// The 2^53 bound keeps the value within what the int64 cast in PutWhole holds exactly; NaN and
// infinities fail it.
bool IsWhole(double value) {
  return std::fabs(value) <= kLargestWhole && std::trunc(value) == value;
}

// Seven bits per byte, low bits first, with the high bit set on every byte but the last. For
// example, 300 becomes 0xAC 0x02.
void PutVarint(std::vector<std::uint8_t>& out, std::uint64_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<std::uint8_t>(value | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(value));
}

// Small magnitudes of either sign in few bytes.
void PutWhole(std::vector<std::uint8_t>& out, double value) {
  // Zigzag maps 0, -1, 1, -2 to 0, 1, 2, 3, so -3 becomes 5 and takes a single byte.
  const auto whole = static_cast<std::int64_t>(value);
  PutVarint(out,
            (static_cast<std::uint64_t>(whole) << 1) ^ static_cast<std::uint64_t>(whole >> 63));
}

// Least significant byte first, matching StatsReader::Real.
void PutReal(std::vector<std::uint8_t>& out, double value) {
  const auto word = std::bit_cast<std::uint64_t>(value);
  for (int shift = 0; shift < 64; shift += 8)
    out.push_back(static_cast<std::uint8_t>(word >> shift));
}

// Reads from a row's bytes; every read checks the end first.
class StatsReader {
 public:
  explicit StatsReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool AtEnd() const { return at_ == bytes_.size(); }
  bool Byte(std::uint8_t& value) {
    if (at_ >= bytes_.size()) return false;
    value = bytes_[at_++];
    return true;
  }
  // At most ten bytes are read (shifts 0 to 63); a tenth byte that still has its high bit set, or
  // running out of bytes, fails.
  bool Varint(std::uint64_t& value) {
    value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      std::uint8_t byte = 0;
      if (!Byte(byte)) return false;
      value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
      if ((byte & 0x80) == 0) return true;
    }
    return false;
  }
  // Undoes the zigzag: 5 gives 2 XOR -1, which is -3.
  bool Whole(double& value) {
    std::uint64_t zigzag = 0;
    if (!Varint(zigzag)) return false;
    const auto whole =
        static_cast<std::int64_t>(zigzag >> 1) ^ -static_cast<std::int64_t>(zigzag & 1);
    value = static_cast<double>(whole);
    return true;
  }
  // Reads the eight bytes from the last one down, so the first byte ends up lowest.
  bool Real(double& value) {
    if (bytes_.size() - at_ < 8) return false;
    std::uint64_t word = 0;
    for (int i = 7; i >= 0; --i) word = (word << 8) | bytes_[at_ + static_cast<std::size_t>(i)];
    at_ += 8;
    value = std::bit_cast<double>(word);
    return true;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

}  // namespace

// The first finite value sets min and max outright; otherwise the zero defaults would stand in the
// comparison.
void ChannelStats::Add(double value) {
  if (!std::isfinite(value)) return;
  if (count == 0) {
    min = max = value;
  } else {
    min = std::min(min, value);
    max = std::max(max, value);
  }
  sum += value;
  ++count;
}

// An empty side contributes nothing, and an empty receiver becomes a copy, so its zero min and max
// never enter the comparison.
void ChannelStats::Merge(const ChannelStats& other) {
  if (other.count == 0) return;
  if (count == 0) {
    *this = other;
    return;
  }
  min = std::min(min, other.min);
  max = std::max(max, other.max);
  sum += other.sum;
  count += other.count;
}

// Other, and any value outside the switch, gives a zero count, so such rows carry no channels.
ChannelSpan ChannelsOfKind(ArchivedFrameKind kind) {
  switch (kind) {
    case ArchivedFrameKind::Short:
      return {0, 10};
    case ArchivedFrameKind::Long:
      return {10, 81};
    case ArchivedFrameKind::Other:
      break;
  }
  return {};
}

// Level, kind and bucket start are left to the caller. Channels grow to the longer of the two
// rows, so a fresh coarse row with no channels takes the finer row's size.
void SummaryRow::Merge(const SummaryRow& other) {
  if (other.frames == 0) return;
  if (frames == 0) {
    firstTime = other.firstTime;
    lastTime = other.lastTime;
  } else {
    firstTime = std::min(firstTime, other.firstTime);
    lastTime = std::max(lastTime, other.lastTime);
  }
  frames += other.frames;
  if (channels.size() < other.channels.size()) channels.resize(other.channels.size());
  for (std::size_t i = 0; i < other.channels.size(); ++i) channels[i].Merge(other.channels[i]);
}

// Example: a channel that saw 5 three times encodes as tag 1, count 0x03 and min 0x0A, which is
// three bytes.
std::vector<std::uint8_t> EncodeChannelStats(std::span<const ChannelStats> channels) {
  std::vector<std::uint8_t> out;
  out.reserve(channels.size() * 8);
  for (const ChannelStats& stats : channels) {
    if (stats.count == 0) {
      out.push_back(kEmpty);
      continue;
    }
    // A constant's sum is count times the value; its mean is the value itself.
    const bool constant = stats.min == stats.max;
    // The sum must be whole too, since all three figures share the chosen form.
    const bool whole = IsWhole(stats.min) && IsWhole(stats.max) && IsWhole(stats.sum);
    out.push_back(whole ? (constant ? kConstantWhole : kWhole)
                        : (constant ? kConstantReal : kReal));
    PutVarint(out, static_cast<std::uint64_t>(stats.count));
    const auto put = whole ? PutWhole : PutReal;
    put(out, stats.min);
    if (constant) continue;
    put(out, stats.max);
    put(out, stats.sum);
  }
  return out;
}

// Every channel starts empty, and a negative count means none. On any failure the channels already
// decoded stay filled, so the caller must discard them when false comes back.
bool DecodeChannelStats(std::span<const std::uint8_t> bytes, int count,
                        std::vector<ChannelStats>& channels) {
  channels.assign(static_cast<std::size_t>(std::max(count, 0)), {});
  StatsReader reader(bytes);
  for (ChannelStats& stats : channels) {
    std::uint8_t tag = 0;
    if (!reader.Byte(tag) || tag > kReal) return false;
    if (tag == kEmpty) continue;
    std::uint64_t count64 = 0;
    if (!reader.Varint(count64) || count64 == 0 ||
        count64 > static_cast<std::uint64_t>(INT64_MAX)) {
      return false;
    }
    stats.count = static_cast<std::int64_t>(count64);
    const bool whole = tag == kConstantWhole || tag == kWhole;
    const auto get = [&](double& value) {
      return whole ? reader.Whole(value) : reader.Real(value);
    };
    if (!get(stats.min)) return false;
    if (tag == kConstantWhole || tag == kConstantReal) {
      stats.max = stats.min;
      // A constant's sum is not stored; it comes back as min times count.
      stats.sum = stats.min * static_cast<double>(stats.count);
    } else if (!get(stats.max) || !get(stats.sum)) {
      return false;
    }
  }
  // Bytes left after the last channel also mark the row as damaged.
  return reader.AtEnd();
}

}  // namespace quorvane
