/*
 * Prepares each checked channel once and then checks records against it, keeping a debounced state
 * per channel. The constructor sorts the checked channels by frame kind through Prepare. Check
 * walks only the record's own kind, gets a raw state from StateOf, and reports a change only once
 * that state has held for the channel's persistence. Reset clears the states and counts but keeps
 * the prepared lists.
 */
#include "limits/limit_checker.h"

#include <cmath>
#include <limits>

#include "telemetry/channel_catalogue.h"

namespace quorvane {
namespace {

// Short frames use slot 0 and every other kind uses slot 1, matching the two lists in checked_.
std::size_t KindIndex(FrameKind kind) { return kind == FrameKind::Short ? 0 : 1; }

}  // namespace

LimitChecker::LimitChecker(LimitSet limits) : limits_(std::move(limits)) {
  for (int channel = 0; channel < kChannelCount; ++channel) {
    if (const ChannelLimits* limits = limits_.Checked(channel)) {
      checked_[KindIndex(FrameKindOfChannel(channel))].push_back(Prepare(channel, *limits));
    }
  }
}

LimitChecker::Watched LimitChecker::Prepare(int channel, const ChannelLimits& limits) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  const LimitRange open;
  const LimitRange& red = limits.red.value_or(open);
  const LimitRange& yellow = limits.yellow.value_or(open);
  // notANumber comes from ClassifyValue with NaN, so StateOf can return it without comparing.
  Watched watched{channel,
                  limits.persistence,
                  false,
                  red.low.value_or(-kInfinity),
                  red.high.value_or(kInfinity),
                  yellow.low.value_or(-kInfinity),
                  yellow.high.value_or(kInfinity),
                  ClassifyValue(channel, limits, std::numeric_limits<double>::quiet_NaN()),
                  {},
                  LimitState::Green};
  const ChannelInfo& info = Channel(channel);
  if (info.display == DisplayKind::Flag) {
    // "False" for 0, "True" for every other value.
    watched.byValue = true;
    watched.valueStates.emplace_back(0.0, ClassifyValue(channel, limits, 0.0));
    // Every non-zero value shows "True", so 1.0 stands for all of them; StateOf matches 0.0
    // exactly first.
    watched.otherValues = ClassifyValue(channel, limits, 1.0);
  } else if (info.display == DisplayKind::TextByValue) {
    watched.byValue = true;
    for (const ValueName& name : info.names) {
      watched.valueStates.emplace_back(name.value, ClassifyValue(channel, limits, name.value));
    }
  }
  return watched;
}

// The same states as ClassifyValue gives, without a text or an optional per value.
LimitState LimitChecker::StateOf(const Watched& watched, double value) {
  if (watched.byValue) {
    for (const auto& [listed, state] : watched.valueStates) {
      if (listed == value) return state;
    }
    return watched.otherValues;
  }
  // NaN must be caught first: every comparison below is false for it, so it would fall through to
  // Green.
  if (std::isnan(value)) return watched.notANumber;
  // Red is tested before yellow, so a value past both reports red; open ends are infinities and
  // never trigger.
  if (value < watched.redLow) return LimitState::RedLow;
  if (value > watched.redHigh) return LimitState::RedHigh;
  if (value < watched.yellowLow) return LimitState::YellowLow;
  if (value > watched.yellowHigh) return LimitState::YellowHigh;
  return LimitState::Green;
}

void LimitChecker::Check(FrameKind kind, int position, const TelemetryRecord& record,
                         std::vector<LimitChange>& changes) {
  for (const Watched& watched : checked_[KindIndex(kind)]) {
    const int channel = watched.channel;
    const double value = record.Values[static_cast<std::size_t>(channel)];
    const LimitState now = StateOf(watched, value);
    Tracking& tracking = tracking_[static_cast<std::size_t>(channel)];
    // With persistence 3, the states Y, Y, Y give runs 1, 2, 3 and the third reports; a G in
    // between restarts the run at 1. The run stops at the persistence, so it cannot overflow.
    if (now == tracking.candidate) {
      if (tracking.run < watched.persistence) ++tracking.run;
    } else {
      tracking.candidate = now;
      tracking.run = 1;
    }
    if (tracking.candidate == tracking.state || tracking.run < watched.persistence) continue;
    changes.push_back({kind, position, channel, value, tracking.state, now});
    tracking.state = now;
    // Only entries into red or yellow are counted; a return to green adds nothing.
    if (IsRed(now)) ++counts_.red;
    if (IsYellow(now)) ++counts_.yellow;
  }
}

void LimitChecker::Reset() {
  // checked_ is kept, so the same prepared limits serve the next batch.
  tracking_ = {};
  counts_ = {};
}

LimitState LimitChecker::State(int channel) const {
  return tracking_.at(static_cast<std::size_t>(channel)).state;
}

}  // namespace quorvane
