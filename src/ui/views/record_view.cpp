#include "ui/views/record_view.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <algorithm>

#include "ui/batch/batch_model.h"
#include "ui/widgets/channel_grid.h"
#include "ui/widgets/status_row.h"
#include "ui/widgets/window_style.h"

namespace quorvane::ui {
namespace {

constexpr int kChannelShownFromStart = 5;

QString BytesText(const std::string& bytes) { return QString::fromLatin1(bytes); }

}  // namespace

RecordView::RecordView(BatchModel& batch, ChannelGrid& grid, StatusRow& status,
                       QLabel& shortObcLabel, QLabel& longObcLabel, char decimalMark,
                       QObject* parent)
    : QObject(parent),
      batch_(batch),
      grid_(grid),
      status_(status),
      shortObcLabel_(shortObcLabel),
      longObcLabel_(longObcLabel),
      decimalMark_(decimalMark) {
  for (ChannelSelector* selector : grid_.Option1) {
    connect(selector, &QAbstractButton::toggled, this, [this, selector](bool on) {
      if (on) Option1_Click(selector->channel());
    });
    connect(selector, &ChannelSelector::reselected, this, &RecordView::Option1_Click);
  }
  // The change handler runs when the thumb is let go, the scroll handler while it is dragged.
  status_.HScroll1->setTracking(false);
  connect(status_.HScroll1, &QScrollBar::valueChanged, this, &RecordView::HScroll1_Change);
  connect(status_.HScroll1, &QScrollBar::sliderMoved, this, &RecordView::HScroll1_Scroll);

  connect(&batch_, &BatchModel::batchReset, this, &RecordView::ShowEmptyBatch);
  connect(&batch_, &BatchModel::channelSelected, this, &RecordView::ShowSelectedChannel);
  connect(&batch_, &BatchModel::recordsAppended, this, &RecordView::ShowAppendedRecords);
  connect(&batch_, &BatchModel::shownFromStart, this, &RecordView::ShowFromStart);
}

void RecordView::Option1_Click(int index) { batch_.SelectChannel(index); }

void RecordView::ShowSelectedChannel(int index) {
  for (int channel = 0; channel < kChannelCount; ++channel) {
    if (channel == index) continue;
    SetBoxBackground(grid_.Text1[channel], kWhite);
    grid_.Option1[channel]->setChecked(false);
  }

  const FrameKind kind = FrameKindOfChannel(index);
  // The scroll bar cannot hold a maximum below its minimum of 1; an empty table leaves it
  // at position 1, where the display shows no record.
  status_.HScroll1->setRange(kRecordSelectorMinimum,
                             std::max(kRecordSelectorMinimum, RecordCount(batch_.state(), kind)));
  WriteRecordCounter(kind, status_.HScroll1->value());
  ShowRecord(status_.HScroll1->value());
}

void RecordView::HScroll1_Change() {
  const FrameKind kind = FrameKindOfChannel(batch_.SelectedChannel());
  WriteRecordCounter(kind, status_.HScroll1->value());
  ShowRecord(status_.HScroll1->value());
}

void RecordView::HScroll1_Scroll() {
  // While the thumb is dragged the bar's value lags behind it; the display follows the thumb.
  const FrameKind kind = FrameKindOfChannel(batch_.SelectedChannel());
  const int position = status_.HScroll1->sliderPosition();
  WriteRecordCounter(kind, position);
  ShowRecord(position);
}

void RecordView::ShowAppendedRecords() {
  const FrameKind kind = FrameKindOfChannel(batch_.SelectedChannel());
  QScrollBar& selector = *status_.HScroll1;
  // The view follows new records while the user is on the newest one.
  const bool onNewest = selector.value() >= selector.maximum();
  const int newest = std::max(kRecordSelectorMinimum, RecordCount(batch_.state(), kind));
  {
    // The selection handlers run once below, not for every step of the bar.
    const QSignalBlocker quiet(selector);
    selector.setRange(kRecordSelectorMinimum, newest);
    if (onNewest) selector.setValue(newest);
  }
  WriteRecordCounter(kind, selector.value());
  ShowRecord(selector.value());
}

void RecordView::ShowFromStart() {
  Option1_Click(kChannelShownFromStart);
  // Switching the selector on runs the selection handler once more when it was off.
  grid_.Option1[kChannelShownFromStart]->setChecked(true);
  HScroll1_Change();
}

void RecordView::ShowEmptyBatch() {
  InitChannelTexts(grid_);
  for (QLineEdit* box : grid_.Text1) box->clear();
  // The counter, the time span and the time stamps go with the records: none of the batch
  // before may stay beside the emptied boxes.
  QScrollBar& selector = *status_.HScroll1;
  {
    const QSignalBlocker quiet(selector);
    selector.setRange(kRecordSelectorMinimum, kRecordSelectorMinimum);
    selector.setValue(kRecordSelectorMinimum);
  }
  WriteRecordCounter(FrameKindOfChannel(batch_.SelectedChannel()), kRecordSelectorMinimum);
  status_.Label3->clear();
  status_.Label10->clear();
  shortObcLabel_.clear();
  longObcLabel_.clear();
}

void RecordView::WriteRecordCounter(FrameKind kind, int position) {
  status_.Text2->setText(QStringLiteral("#%1 / %2")
                             .arg(position)
                             .arg(QString::fromStdString(RecordCountText(batch_.state(), kind))));
}

void RecordView::ShowRecord(int position) {
  batch_.ShowRecords(position, decimalMark_);
  for (int channel = 0; channel < kChannelCount; ++channel) {
    QLineEdit* box = grid_.Text1[channel];
    box->setText(QString::fromLatin1(batch_.screenValues().Text(channel)));
    // A long number is shown from its first digit, as a text box shows a text it is given.
    box->setCursorPosition(0);
  }
  // The long table's labels come last, so the span and reception time are the long
  // record's whenever it has one.
  status_.Label3->clear();
  status_.Label10->clear();
  WriteTableLabels(FrameKind::Short, position);
  WriteTableLabels(FrameKind::Long, position);
}

void RecordView::WriteTableLabels(FrameKind kind, int position) {
  QLabel& obcLabel = kind == FrameKind::Short ? shortObcLabel_ : longObcLabel_;
  const SharedState& state = batch_.state();
  const TelemetryRecord* record = ShownRecord(state, kind, position);
  if (record == nullptr) {
    obcLabel.clear();
    return;
  }
  const TelemetryRecord* first = RecordAt(state, kind, 1);
  const TelemetryRecord* last = RecordAt(state, kind, RecordCount(state, kind));
  status_.Label3->setText("time span: " + BytesText(first->RxTime) + " -> " +
                          BytesText(last->RxTime));
  obcLabel.setText("OBC Timestamp: " + BytesText(record->ObcTime));
  status_.Label10->setText("RX Timestamp: " + BytesText(record->RxTime));
}

}  // namespace quorvane::ui
