#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <utility>
#include <vector>

#include "archive/frame_values.h"
#include "archive/summary_row.h"

namespace quorvane {

// Turns the frames a store keeps into summary rows of every level: each frame is decoded once
// and counted into its minute; hours and days are made of the minutes when the rows are taken.
// Holds one row per minute of frames added since the rows were last taken.
class SummaryBuilder {
 public:
  // Starts the rows of one transaction: `keep` says whether its frames go into the summaries,
  // as the summary mark reads once the transaction holds the write lock (see summary_state.h).
  void Begin(bool keep) {
    Clear();
    keep_ = keep;
  }
  // A frame just kept (a repeat that was not kept must not come here); frames that are not
  // telemetry are passed over, and every frame of a transaction that keeps no summaries.
  void Add(std::int64_t rxTime, std::span<const std::uint8_t> chunk);
  // The rows for the frames added since the last call, ordered by level, kind and bucket start;
  // the builder is empty afterwards.
  std::vector<SummaryRow> TakeRows();
  bool Empty() const { return minutes_.empty(); }
  // Forgets the rows of a batch that was rolled back; nothing is kept until the next Begin.
  void Clear() {
    minutes_.clear();
    last_ = {};
    keep_ = false;
  }

 private:
  using Key = std::pair<int, std::int64_t>;  // kind, bucket start
  FrameValueDecoder decoder_;
  std::map<Key, SummaryRow> minutes_;
  // The row the last frame of each kind went to: frames come mostly in time order.
  std::array<std::pair<Key, SummaryRow*>, 3> last_{};
  bool keep_ = false;
};

}  // namespace quorvane
