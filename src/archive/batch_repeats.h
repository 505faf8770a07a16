#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "archive/frame_archive.h"

namespace quorvane {

// The frames of one batch that repeat an earlier frame of the same batch (same bytes within
// kSameFrameSeconds), found in memory: a batch that no archived frame comes near needs no
// lookup in the database at all. Holds one entry per frame kept, so at most a batch.
class BatchRepeats {
 public:
  explicit BatchRepeats(std::span<const ArchivedFrame> frames);

  // True when frame `index` repeats a frame kept before; otherwise it is kept from now on.
  bool RepeatsKept(std::size_t index, std::int64_t fingerprint);

 private:
  // Kept frames by fingerprint and 30-second window, in an open-addressed table of at least
  // twice the batch's size: a look-up is a probe or two in one flat block, where a hash map of
  // nodes would miss the cache on every frame.
  struct Slot {
    std::uint64_t key = 0;
    std::size_t frame = 0;  // the frame's index + 1; 0: empty
  };
  std::size_t Home(std::uint64_t key) const {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> shift_);
  }

  std::span<const ArchivedFrame> frames_;
  std::vector<Slot> slots_;
  int shift_ = 60;
};

// The first and last reception time of a batch, widened by kSameFrameSeconds: the archived
// frames that any frame of the batch could repeat lie within.
TimeRange NeighbourhoodOf(std::span<const ArchivedFrame> frames);

// Which frames of a batch have an archived frame within kSameFrameSeconds, from the archived
// reception times of the batch's neighbourhood given in ascending order. Only those frames are
// looked up in the database; the others (a new pass, the rest of a capture after its first
// batch) can only repeat frames of their own batch.
class ArchivedNeighbours {
 public:
  explicit ArchivedNeighbours(std::span<const ArchivedFrame> frames);

  void NoteArchivedTime(std::int64_t rxTime);
  bool Near(std::size_t index) const { return near_[index] != 0; }
  bool AnyNear() const { return anyNear_; }

 private:
  // Frame indexes by reception time, and how far the marking has come in that order.
  std::vector<std::size_t> byTime_;
  std::vector<std::int64_t> times_;
  std::size_t firstInWindow_ = 0;
  std::size_t marked_ = 0;
  std::vector<char> near_;
  bool anyNear_ = false;
};

}  // namespace quorvane
