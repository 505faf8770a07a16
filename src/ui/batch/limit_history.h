#pragma once

#include <QObject>
#include <optional>
#include <string>
#include <vector>

#include "limits/limit_checker.h"

namespace quorvane::ui {

class BatchModel;

// One state change of the batch, as the Alarms window lists it.
struct AlarmEntry {
  LimitChange change;
  std::string rxTime;
  bool acknowledged = false;
};

// The limit states of the batch: a view of the batch model that checks each record once as it
// is announced, keeps every state change (the batch's alarm history) and answers which state a
// channel was in at any record. Without limits it does nothing at all.
class LimitHistory : public QObject {
  Q_OBJECT

 public:
  LimitHistory(BatchModel& batch, QObject* parent);

  // Checks the batch's records against these limits from now on, from the first record.
  void SetLimits(LimitSet limits);
  bool HasLimits() const { return checker_.has_value(); }
  const LimitSet* limits() const { return checker_ ? &checker_->limits() : nullptr; }

  // Oldest first, in the order the records were announced.
  const std::vector<AlarmEntry>& Entries() const { return entries_; }
  // The state of a channel once the record at `position` of its table was checked.
  LimitState StateAt(int channel, int position) const;
  // The yellow and red changes nobody has acknowledged yet.
  AlarmCounts Unacknowledged() const;

  void Acknowledge(std::size_t entry);
  void AcknowledgeAll();

 signals:
  // Entries [first, Entries().size()) are new.
  void entriesAppended(std::size_t first);
  void entriesAcknowledged();
  // The batch started again: no entries, every channel green.
  void entriesCleared();

 private:
  void CheckNewRecords();
  void Clear();

  BatchModel& batch_;
  std::optional<LimitChecker> checker_;
  std::vector<AlarmEntry> entries_;
  // For each channel, its entries in order, so a state at a position is one search away.
  std::array<std::vector<std::size_t>, kChannelCount> channelEntries_;
  std::array<int, 2> checkedRecords_{};
  std::vector<LimitChange> changes_;
};

}  // namespace quorvane::ui
