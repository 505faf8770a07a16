#include <QLabel>
#include <QLineEdit>

#include "ui/chart/channel_plots.h"
#include "ui/main_window.h"
#include "telemetry/channel_catalogue.h"
#include "telemetry/value_text.h"
#include "ui/widgets/window_style.h"

namespace quorvane::ui {
namespace {

QString BytesText(const std::string& bytes) { return QString::fromLatin1(bytes); }

}  // namespace

void MainWindow::Option1_Click(int index) {
  state_.SelectedChannel = index;

  const QString unit = grid_.Label2[index]->text();
  QString caption = grid_.Option1[index]->text();
  // Only an empty unit counts as none: a blank unit shows as " ( )".
  if (!unit.isEmpty()) caption += " (" + unit + ")";
  chartFrame_.Frame1->setTitle(caption);

  for (int channel = 0; channel < kChannelCount; ++channel) {
    if (channel == index) continue;
    SetBoxBackground(grid_.Text1[channel], kWhite);
    grid_.Option1[channel]->setChecked(false);
  }

  const FrameKind kind = FrameKindOfChannel(index);
  // The scroll bar cannot hold a maximum below its minimum of 1; an empty table leaves it
  // at position 1, where the display shows no record.
  status_.HScroll1->setRange(kRecordSelectorMinimum,
                             std::max(kRecordSelectorMinimum, RecordCount(state_, kind)));
  WriteRecordCounter(kind, status_.HScroll1->value());
  ShowRecord(status_.HScroll1->value());

  ChooseChart(index);
}

void MainWindow::HScroll1_Change() {
  const FrameKind kind = FrameKindOfChannel(state_.SelectedChannel);
  WriteRecordCounter(kind, status_.HScroll1->value());
  ShowRecord(status_.HScroll1->value());
}

void MainWindow::HScroll1_Scroll() {
  // While the thumb is dragged the bar's value lags behind it; the display follows the thumb.
  const FrameKind kind = FrameKindOfChannel(state_.SelectedChannel);
  const int position = status_.HScroll1->sliderPosition();
  WriteRecordCounter(kind, position);
  ShowRecord(position);
}

void MainWindow::WriteRecordCounter(FrameKind kind, int position) {
  status_.Text2->setText(QStringLiteral("#%1 / %2")
                             .arg(position)
                             .arg(QString::fromStdString(RecordCountText(state_, kind))));
}

void MainWindow::ShowRecord(int position) {
  const TelemetryRecord* shortRecord = ShownRecord(state_, FrameKind::Short, position);
  const TelemetryRecord* longRecord = ShownRecord(state_, FrameKind::Long, position);
  for (int channel = 0; channel < kChannelCount; ++channel) {
    const TelemetryRecord* record =
        FrameKindOfChannel(channel) == FrameKind::Short ? shortRecord : longRecord;
    // No text means an unlisted value: the box keeps what it showed.
    if (const auto text = ValueBoxText(channel, record, decimalMark_)) {
      QLineEdit* box = grid_.Text1[channel];
      box->setText(QString::fromLatin1(*text));
      // A long number is shown from its first digit, as a text box shows a text it is given.
      box->setCursorPosition(0);
    }
  }
  // The long table's labels come last, so the span and reception time are the long
  // record's whenever it has one.
  status_.Label3->clear();
  status_.Label10->clear();
  WriteTableLabels(FrameKind::Short, position);
  WriteTableLabels(FrameKind::Long, position);
}

void MainWindow::WriteTableLabels(FrameKind kind, int position) {
  QLabel* obcLabel = kind == FrameKind::Short ? Label6 : Label9;
  const TelemetryRecord* record = ShownRecord(state_, kind, position);
  if (record == nullptr) {
    obcLabel->clear();
    return;
  }
  const TelemetryRecord* first = RecordAt(state_, kind, 1);
  const TelemetryRecord* last = RecordAt(state_, kind, RecordCount(state_, kind));
  status_.Label3->setText("time span: " + BytesText(first->RxTime) + " -> " +
                          BytesText(last->RxTime));
  obcLabel->setText("OBC Timestamp: " + BytesText(record->ObcTime));
  status_.Label10->setText("RX Timestamp: " + BytesText(record->RxTime));
}

void MainWindow::ChooseChart(int index) {
  // Both keys are asked every time: each query uses up a press.
  const bool shiftPressed = keyState_.TakeNewPress(TrackedKey::Shift);
  const bool rightButtonPressed = keyState_.TakeNewPress(TrackedKey::RightMouseButton);
  if (shiftPressed || rightButtonPressed) {
    if (const auto group = ChannelGroupOf(index)) {
      PlotChannelGroup(*chartFrame_.MSChart1, state_, grid_, *group);
    }
    return;
  }
  PlotChannel(*chartFrame_.MSChart1, state_, grid_, chartFrame_.Check1->isChecked(), index);
}

void MainWindow::Check1_Click() {
  PlotChannel(*chartFrame_.MSChart1, state_, grid_, chartFrame_.Check1->isChecked(),
              state_.SelectedChannel);
}

}  // namespace quorvane::ui
