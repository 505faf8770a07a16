/*
 * Writes the synthetic captures. Each plan steps a pass model or a random sample source slot by
 * slot and hands every frame to FrameStream, which writes the chunk to the KissWriter, gives it
 * the next sequence number and counts it in the tally the plan returns. Short and long frames
 * carry an on-board time three seconds behind the time tag written before them. The bulk and
 * random plans check their limits before each slot, so they stop at the first slot boundary at or
 * past a limit.
 */
#include "make_capture/capture_plan.h"

#include <string>

#include "make_capture/frame_encoder.h"
#include "make_capture/pass_model.h"
#include "make_capture/random_sample.h"

namespace quorvane::tools {
namespace {

// The on-board clock runs a little behind the ground station's.
constexpr std::chrono::seconds kClockOffset{-3};

std::string BeaconText(long long slot) {
  return "QRVN1 Quorvane beacon " + std::to_string(slot) + " all systems nominal";
}

class FrameStream {
 public:
  FrameStream(KissWriter& writer, CaptureTally& tally) : writer_(writer), tally_(tally) {}

  void TimeTag(std::chrono::sys_seconds time) {
    writer_.Write(EncodeTextTimeTag(time));
    ++tally_.timeTags;
  }
  void Short(const SatelliteSample& s, std::chrono::sys_seconds time) {
    writer_.Write(EncodeShortFrame(s, time + kClockOffset, sequence_++));
    ++tally_.shortFrames;
  }
  void Long(const SatelliteSample& s, std::chrono::sys_seconds time) {
    writer_.Write(EncodeLongFrame(s, time + kClockOffset, sequence_++));
    ++tally_.longFrames;
  }
  void Beacon(long long slot) {
    writer_.Write(EncodeBeacon(BeaconText(slot), sequence_++));
    ++tally_.otherFrames;
  }

 private:
  KissWriter& writer_;
  CaptureTally& tally_;
  // One counter for every frame kind, so long, short and beacon frames share one numbering; after
  // 65535 it wraps to 0.
  std::uint16_t sequence_ = 0;
};

// Whether a bulk capture has reached the first of its limits (0 is no limit).
bool BulkLimitReached(const KissWriter& writer, const CaptureTally& tally, long long longFrames,
                      long long minimumBytes) {
  // For example, with longFrames 100 and minimumBytes 0 only the frame count matters. The byte
  // count is of escaped bytes, and it includes the opening FEND.
  return (longFrames > 0 && tally.longFrames >= longFrames) ||
         (minimumBytes > 0 && writer.BytesWritten() >= minimumBytes);
}

}  // namespace

std::chrono::sys_seconds PassStart() {
  using namespace std::chrono;
  return sys_days{year{2024} / May / 14} + hours{9} + minutes{12} + seconds{5};
}

CaptureTally WriteSamplePass(KissWriter& writer) {
  constexpr int kSlots = 360;
  constexpr int kSecondsPerSlot = 2;
  CaptureTally tally;
  FrameStream frames(writer, tally);
  PassModel model;
  for (int slot = 0; slot < kSlots; ++slot) {
    // Slot 10 is twenty seconds after PassStart; 360 slots of two seconds span 720 seconds.
    const auto time = PassStart() + std::chrono::seconds{slot * kSecondsPerSlot};
    const SatelliteSample sample = model.Step(slot * kSecondsPerSlot);
    frames.TimeTag(time);
    // Slots 2, 5, 8 and so on are short, so two long frames come before each short one.
    if (slot % 3 == 2) {
      frames.Short(sample, time);
    } else {
      frames.Long(sample, time);
    }
    // Slots 20, 65, 110 up to 335 get a beacon, eight in all, each behind its own time tag one
    // second later.
    if (slot % 45 == 20) {
      frames.TimeTag(time + std::chrono::seconds{1});
      frames.Beacon(slot);
    }
  }
  return tally;
}

CaptureTally WriteBulkCapture(KissWriter& writer, long long longFrames, long long minimumBytes) {
  CaptureTally tally;
  FrameStream frames(writer, tally);
  PassModel model;
  for (long long slot = 0; !BulkLimitReached(writer, tally, longFrames, minimumBytes); ++slot) {
    const auto time = PassStart() + std::chrono::seconds{slot};
    // The model is stepped by elapsed seconds: one per slot here, two in the sample pass.
    const SatelliteSample sample = model.Step(static_cast<double>(slot));
    frames.TimeTag(time);
    frames.Long(sample, time);
    // The short frame on slots 9, 19, 29 and so on gets its own time tag with the same time as the
    // long frame's.
    if (slot % 10 == 9) {
      frames.TimeTag(time);
      frames.Short(sample, time);
    }
    // The beacon on slots 49, 99 and so on follows with no time tag of its own.
    if (slot % 50 == 49) frames.Beacon(slot);
  }
  return tally;
}

CaptureTally WriteRandomLongCapture(KissWriter& writer, long long longFrames,
                                    long long minimumBytes) {
  CaptureTally tally;
  FrameStream frames(writer, tally);
  RandomSampleSource samples;
  for (long long slot = 0; !BulkLimitReached(writer, tally, longFrames, minimumBytes); ++slot) {
    const auto time = PassStart() + std::chrono::seconds{slot};
    frames.TimeTag(time);
    frames.Long(samples.Next(), time);
  }
  return tally;
}

}  // namespace quorvane::tools
