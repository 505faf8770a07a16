// Fills a mission archive with years of generated passes for the chart benchmarks: every day a
// few passes of one long frame a second (and a short frame every ten), whose channels follow
// slow trends over the years, a daily cycle and noise, with a rare spike of a single frame.
// Usage: quorvane_archive_mission_generator DB FRAMES [FIRST_DAY]
//        FIRST_DAY as YYYY-MM-DD (default 2017-01-01); prints the spikes' times and values.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "archive/archive_opening.h"
#include "capture/frame_line.h"
#include "capture/reception_time.h"
#include "telemetry/channel_names.h"
#include "telemetry/frame_decoder.h"
#include "telemetry/frame_layout.h"

namespace {

using namespace quorvane;

// Where a channel's field sits in its frame and how it is read.
struct FieldPlace {
  // One-based byte position of the field in the frame, as the layout rows give it; Put turns it
  // into an index by subtracting one.
  int position = 0;
  FieldReader reader = FieldReader::Byte;
};

// Walks the layout rows of the channel's frame kind. A row covers count × ChannelsPerField(reader)
// consecutive channels from firstChannel, and each channel steps the position by the row's stride.
// For example, a row at position 20 with stride 2 whose first channel is 10 puts channel 13 at 20
// + 3 × 2 = 26. A channel that no row covers gets a default-constructed place.
FieldPlace PlaceOf(int channel) {
  const FrameKind kind = FrameKindOfChannel(channel);
  for (const FieldRow& row : FrameLayout(kind)) {
    const int channels = row.count * ChannelsPerField(row.reader);
    if (channel >= row.firstChannel && channel < row.firstChannel + channels) {
      return {row.position + (channel - row.firstChannel) * row.stride, row.reader};
    }
  }
  return {};
}

// Writes `value` into the frame the way the decoder reads it back; position p is chunk[p - 1].
void Put(std::vector<std::uint8_t>& chunk, FieldPlace place, double value) {
  std::uint8_t* at = chunk.data() + place.position - 1;
  // Stores the low `bytes` bytes of `word`, most significant first: 0x1234 with 2 bytes gives
  // at[0] = 0x12 and at[1] = 0x34.
  const auto bigEndian = [&](std::uint32_t word, int bytes) {
    for (int i = 0; i < bytes; ++i)
      at[i] = static_cast<std::uint8_t>(word >> (8 * (bytes - 1 - i)));
  };
  switch (place.reader) {
    case FieldReader::Byte:
      // Out-of-range values are clamped rather than wrapped, and the conversion drops any
      // fraction: 300.7 is stored as 255.
      at[0] = static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0));
      break;
    case FieldReader::S8:
      // Clamps first and then goes through int8 so negatives land as two's complement: -1 becomes
      // 0xFF.
      at[0] = static_cast<std::uint8_t>(static_cast<std::int8_t>(std::clamp(value, -128.0, 127.0)));
      break;
    case FieldReader::U16:
      bigEndian(static_cast<std::uint32_t>(std::clamp(value, 0.0, 65535.0)), 2);
      break;
    case FieldReader::U32:
      // Negative values clamp to zero.
      bigEndian(static_cast<std::uint32_t>(std::max(value, 0.0)), 4);
      break;
    case FieldReader::S32Scaled:
      // Stores the value in units of 0.00001 as a signed 32-bit count in two's complement: 1.5
      // becomes 150000 and -1.5 becomes 0xFFFDB610.
      bigEndian(static_cast<std::uint32_t>(static_cast<std::int32_t>(value / 0.00001)), 4);
      break;
    case FieldReader::F32: {
      const float single = static_cast<float>(value);
      std::uint32_t word = 0;
      // Copies the float's bit pattern unchanged and sends it big-endian like the integer fields.
      std::memcpy(&word, &single, 4);
      bigEndian(word, 4);
      break;
    }
    case FieldReader::FlagByte:
      // Nothing is written, so the byte keeps the zero the frame was created with.
      break;
  }
}

// One channel's course: a level drifting over the mission, a daily swing, noise.
struct Course {
  int channel;
  // Level at day zero, in the field's raw units.
  double start;
  // Added per mission year, so the level falls or rises linearly with the day count.
  double driftPerYear;
  // Amplitude of a sine over the UTC time of day.
  double dailySwing;
  // Scale of a standard-normal draw added to every value.
  double noise;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s DB FRAMES [FIRST_DAY]\n", argv[0]);
    return 2;
  }
  // Text that is not a number parses as 0 and is rejected just below.
  const long long total = std::atoll(argv[2]);
  const auto firstDay =
      ParseReceptionTime(std::string(argc > 3 ? argv[3] : "2017-01-01") + " 00:00:00");
  if (total <= 0 || !firstDay) return 2;
  OpenedArchive opened = OpenFrameArchive(argv[1], ArchiveUse::Add);
  if (!opened.archive) {
    std::fprintf(stderr, "%s\n", opened.failure.c_str());
    return 1;
  }
  const std::vector<Course> courses = {
      {*FindChannelByName("long:Battery Voltage"), 8200, -60, 250, 15},
      {*FindChannelByName("long:Battery Curr"), 400, 10, 300, 40},
      {*FindChannelByName("long:Curr UHF"), 120, 2, 30, 5},
      {*FindChannelByName("long:Solar Input Volt X"), 5000, -80, 2500, 100},
      {*FindChannelByName("short:Battery Voltage"), 8200, -60, 250, 15},
  };
  std::vector<FieldPlace> places;
  // Places are looked up once, in the same order as courses, so places[c] belongs to courses[c].
  for (const Course& course : courses) places.push_back(PlaceOf(course.channel));

  // A fixed seed makes the same arguments yield the same archive, including the same spikes.
  std::mt19937_64 random(20170101);
  std::normal_distribution<double> noise(0, 1);
  // Seconds added to each pass start. Passes start 17,280 s apart, and a start plus at most 3,600
  // s plus a 600 s pass ends 4,200 s into its slot, so passes never overlap and each stays in its
  // day.
  std::uniform_int_distribution<int> passOffset(0, 3600);
  constexpr int kPassesPerDay = 5;
  constexpr int kPassSeconds = 600;
  constexpr std::size_t kBatch = 32768;
  // Checked per channel per frame, so only a handful of spikes appear across many millions of
  // values.
  constexpr double kSpikeChance = 1e-6;

  std::vector<std::vector<std::uint8_t>> chunks;
  std::vector<ArchivedFrame> batch;
  chunks.reserve(kBatch);
  long long made = 0;
  long long added = 0;
  std::uint32_t serial = 0;
  std::vector<std::chrono::sys_seconds> times;
  // Builds the batch from the parallel chunks and times vectors, with entry i taken from both,
  // then clears them for the next batch. A failed add ends the program at once.
  const auto commit = [&] {
    batch.clear();
    for (std::size_t i = 0; i < chunks.size(); ++i) {
      batch.push_back({times[i], KindOfChunk(chunks[i]), chunks[i]});
    }
    const AddResult result = opened.archive->AddBatch({"generated.kss", "BENCH"}, batch);
    if (!result.ok) {
      std::fprintf(stderr, "adding failed: %s\n", result.reason.c_str());
      std::exit(1);
    }
    // Counts what the archive reports as added, which is printed next to the count made so any
    // difference shows.
    added += result.added;
    chunks.clear();
    times.clear();
  };
  // Each loop re-checks made against total, so the run can stop in the middle of a pass.
  for (long long day = 0; made < total; ++day) {
    for (int pass = 0; pass < kPassesPerDay && made < total; ++pass) {
      const auto start = *firstDay + std::chrono::days(day) +
                         std::chrono::seconds(pass * 86400 / kPassesPerDay + passOffset(random));
      for (int second = 0; second < kPassSeconds && made < total; ++second) {
        const auto time = start + std::chrono::seconds(second);
        const double years = static_cast<double>(day) / 365.25;
        // Fraction of the UTC day: 06:00 gives 0.25, where the sine reaches its full positive
        // swing.
        const double dayPhase =
            static_cast<double>((time.time_since_epoch().count()) % 86400) / 86400.0;
        // Seconds 9, 19, …, 599 are short frames, so each 600-second pass has 60 short frames and
        // 540 long ones.
        const bool isShort = second % 10 == 9;
        // One zero byte beyond the frame length, so one-based position p is written at index p - 1
        // of the chunk.
        std::vector<std::uint8_t> chunk(
            static_cast<std::size_t>(isShort ? kShortFrameLength : kLongFrameLength) + 1, 0);
        // Unique bytes for every frame: a serial where no channel is read.
        const std::uint32_t id = serial++;
        for (int i = 0; i < 4; ++i) chunk[1 + i] = static_cast<std::uint8_t>(id >> (8 * i));
        for (std::size_t c = 0; c < courses.size(); ++c) {
          const Course& course = courses[c];
          if ((FrameKindOfChannel(course.channel) == FrameKind::Short) != isShort) continue;
          // For example, Battery Voltage two years in is 8200 - 120 = 8080, swinging ±250 over the
          // day plus noise with a scale of 15.
          double value = course.start + course.driftPerYear * years +
                         course.dailySwing * std::sin(2 * std::numbers::pi * dayPhase) +
                         course.noise * noise(random);
          if (std::uniform_real_distribution<double>(0, 1)(random) < kSpikeChance) {
            // The printed value is the tripled one, before Put clamps it to the field's range.
            value *= 3;
            std::printf("spike: %s %s %.0f\n", ChannelName(course.channel).c_str(),
                        FormatReceptionTime(time).c_str(), value);
          }
          Put(chunk, places[c], value);
        }
        chunks.push_back(std::move(chunk));
        times.push_back(time);
        ++made;
        if (chunks.size() == kBatch) commit();
      }
    }
  }
  // Commits the last partial batch of fewer than kBatch frames.
  if (!chunks.empty()) commit();
  std::printf("%lld frames made, %lld added\n", made, added);
  return 0;
}
