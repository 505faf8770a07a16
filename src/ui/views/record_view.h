#pragma once

#include <QObject>

#include "telemetry/shared_state.h"

class QLabel;

namespace quorvane::ui {

class BatchModel;
struct ChannelGrid;
struct StatusRow;

// The record on screen: the selectors and value boxes of the grid, the record selector and
// counter, the time span and the two tables' time labels. Selecting a channel goes through the
// batch, so the chart follows; new records and a batch shown from its start come from it.
class RecordView : public QObject {
  Q_OBJECT

 public:
  RecordView(BatchModel& batch, ChannelGrid& grid, StatusRow& status, QLabel& shortObcLabel,
             QLabel& longObcLabel, char decimalMark, QObject* parent);

  // A selector chosen (or chosen again).
  void Option1_Click(int index);
  // The record selector let go, and dragged.
  void HScroll1_Change();
  void HScroll1_Scroll();

 private:
  void ShowSelectedChannel(int index);
  void ShowAppendedRecords();
  void ShowFromStart();
  void ShowEmptyBatch();
  void ShowRecord(int position);
  void WriteRecordCounter(FrameKind kind, int position);
  void WriteTableLabels(FrameKind kind, int position);

  BatchModel& batch_;
  ChannelGrid& grid_;
  StatusRow& status_;
  QLabel& shortObcLabel_;  // Label6
  QLabel& longObcLabel_;   // Label9
  char decimalMark_;
};

}  // namespace quorvane::ui
