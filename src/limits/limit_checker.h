#pragma once

#include <array>
#include <vector>

#include "limits/channel_limits.h"
#include "limits/limit_state.h"
#include "telemetry/shared_state.h"

namespace quorvane {

// One channel entering a new state with one record.
struct LimitChange {
  FrameKind kind;
  int position;  // the record's 1-based number in its own table
  int channel;
  double value;
  LimitState previous;
  LimitState state;
};

// How many changes entered a yellow and a red state: the alarms of a run.
struct AlarmCounts {
  long long yellow = 0;
  long long red = 0;
};

// Walks records in the order they were loaded and tells when a checked channel changes state.
// Every channel starts green; it takes state S once its last N checked records (N = its
// persistence) were all S. Only the channels of a record's own frame kind are checked with it.
class LimitChecker {
 public:
  explicit LimitChecker(LimitSet limits);

  // Checks one record and appends the changes it brings, in catalogue order.
  void Check(FrameKind kind, int position, const TelemetryRecord& record,
             std::vector<LimitChange>& changes);
  // Every channel green again, as at the start of a batch; the counts start again too.
  void Reset();

  LimitState State(int channel) const;
  const LimitSet& limits() const { return limits_; }
  const AlarmCounts& counts() const { return counts_; }

 private:
  struct Tracking {
    LimitState state = LimitState::Green;
    LimitState candidate = LimitState::Green;
    int run = 0;  // checked records in a row that were `candidate`
  };

  // A checked channel, made ready for one comparison per bound: number channels have their
  // open ends as infinities; flag and text channels have their value lists turned into the state
  // of each value with a text once, from the value box's texts, so no text is made per record.
  struct Watched {
    int channel = 0;
    int persistence = 1;
    bool byValue = false;
    double redLow, redHigh, yellowLow, yellowHigh;
    LimitState notANumber = LimitState::Green;
    std::vector<std::pair<double, LimitState>> valueStates;  // in the texts' lookup order
    LimitState otherValues = LimitState::Green;              // any value not listed
  };

  static Watched Prepare(int channel, const ChannelLimits& limits);
  static LimitState StateOf(const Watched& watched, double value);

  LimitSet limits_;
  // The checked channels of each frame kind, so a record walks only its own.
  std::array<std::vector<Watched>, 2> checked_;
  std::array<Tracking, kChannelCount> tracking_{};
  AlarmCounts counts_;
};

}  // namespace quorvane
