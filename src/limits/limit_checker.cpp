#include "limits/limit_checker.h"

namespace quorvane {
namespace {

std::size_t KindIndex(FrameKind kind) { return kind == FrameKind::Short ? 0 : 1; }

}  // namespace

LimitChecker::LimitChecker(LimitSet limits) : limits_(std::move(limits)) {
  for (int channel = 0; channel < kChannelCount; ++channel) {
    if (limits_.Checked(channel) != nullptr) {
      checked_[KindIndex(FrameKindOfChannel(channel))].push_back(channel);
    }
  }
}

void LimitChecker::Check(FrameKind kind, int position, const TelemetryRecord& record,
                         std::vector<LimitChange>& changes) {
  for (const int channel : checked_[KindIndex(kind)]) {
    const ChannelLimits& limits = *limits_.Checked(channel);
    const double value = record.Values[static_cast<std::size_t>(channel)];
    const LimitState now = ClassifyValue(channel, limits, value);
    Tracking& tracking = tracking_[static_cast<std::size_t>(channel)];
    if (now == tracking.candidate) {
      if (tracking.run < limits.persistence) ++tracking.run;
    } else {
      tracking.candidate = now;
      tracking.run = 1;
    }
    if (tracking.candidate == tracking.state || tracking.run < limits.persistence) continue;
    changes.push_back({kind, position, channel, value, tracking.state, now});
    tracking.state = now;
    if (IsRed(now)) ++counts_.red;
    if (IsYellow(now)) ++counts_.yellow;
  }
}

void LimitChecker::Reset() {
  tracking_ = {};
  counts_ = {};
}

LimitState LimitChecker::State(int channel) const {
  return tracking_.at(static_cast<std::size_t>(channel)).state;
}

}  // namespace quorvane
