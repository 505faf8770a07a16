/*
 * Checks each record of the batch's short and long tables against a limit checker and keeps the
 * resulting state changes as an alarm history. The batch model's signals drive it: a reset clears
 * everything, and appended or reshown records make it check whatever it has not checked yet. A
 * counter per table marks how far checking got, so each record is checked once until the next
 * clear. Every change is stored in `entries_`, and its index is also filed under its channel, so
 * `StateAt` can binary-search one channel's changes.
 */
#include "ui/batch/limit_history.h"

#include <algorithm>

#include "ui/batch/batch_model.h"

namespace quorvane::ui {

LimitHistory::LimitHistory(BatchModel& batch, QObject* parent) : QObject(parent), batch_(batch) {
  connect(&batch_, &BatchModel::batchReset, this, &LimitHistory::Clear);
  connect(&batch_, &BatchModel::recordsAppended, this, &LimitHistory::CheckNewRecords);
  connect(&batch_, &BatchModel::shownFromStart, this, &LimitHistory::CheckNewRecords);
}

void LimitHistory::SetLimits(LimitSet limits) {
  checker_.emplace(std::move(limits));
  // Clearing zeroes both counters and resets the new checker, so the next step re-checks every
  // record from the first under the new limits.
  Clear();
  CheckNewRecords();
}

void LimitHistory::Clear() {
  entries_.clear();
  for (auto& indices : channelEntries_) indices.clear();
  checkedRecords_ = {};
  if (checker_) checker_->Reset();
  emit entriesCleared();
}

void LimitHistory::CheckNewRecords() {
  if (!checker_) return;
  const std::size_t first = entries_.size();
  const SharedState& state = batch_.state();
  for (const FrameKind kind : {FrameKind::Short, FrameKind::Long}) {
    // Index 0 counts short records, index 1 long ones; record positions are 1-based, so the next
    // unchecked record is `checked + 1`.
    int& checked = checkedRecords_[kind == FrameKind::Short ? 0 : 1];
    const int count = RecordCount(state, kind);
    for (; checked < count; ++checked) {
      const TelemetryRecord* record = RecordAt(state, kind, checked + 1);
      // The counter is not advanced past a missing record, so that record is tried again on the
      // next announcement.
      if (record == nullptr) break;
      changes_.clear();
      checker_->Check(kind, checked + 1, *record, changes_);
      for (const LimitChange& change : changes_) {
        // The index is taken before `push_back`, so it equals the new entry's index.
        channelEntries_[static_cast<std::size_t>(change.channel)].push_back(entries_.size());
        entries_.push_back({change, record->RxTime, false});
      }
    }
  }
  // For example, with 10 entries before and 3 added, this emits 10, and the new entries are 10 to
  // 12.
  if (entries_.size() > first) emit entriesAppended(first);
}

LimitState LimitHistory::StateAt(int channel, int position) const {
  const auto& indices = channelEntries_.at(static_cast<std::size_t>(channel));
  // The last change at or before the position; entries of a channel grow with position.
  const auto after = std::ranges::upper_bound(
      indices, position, {}, [this](std::size_t index) { return entries_[index].change.position; });
  // With changes at positions 3 and 8, position 5 stops the search at 8 and returns the state from
  // 3; position 2 finds nothing and is green.
  if (after == indices.begin()) return LimitState::Green;
  return entries_[*(after - 1)].change.state;
}

AlarmCounts LimitHistory::Unacknowledged() const {
  AlarmCounts counts;
  for (const AlarmEntry& entry : entries_) {
    if (entry.acknowledged) continue;
    if (IsRed(entry.change.state)) ++counts.red;
    if (IsYellow(entry.change.state)) ++counts.yellow;
  }
  return counts;
}

void LimitHistory::Acknowledge(std::size_t entry) {
  // An out-of-range or already acknowledged entry changes nothing and emits no signal.
  if (entry >= entries_.size() || entries_[entry].acknowledged) return;
  entries_[entry].acknowledged = true;
  emit entriesAcknowledged();
}

void LimitHistory::AcknowledgeAll() {
  // This emits even when every entry was already acknowledged.
  for (AlarmEntry& entry : entries_) entry.acknowledged = true;
  emit entriesAcknowledged();
}

}  // namespace quorvane::ui
