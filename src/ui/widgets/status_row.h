#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

namespace quorvane::ui {

// Inclusive bounds of the record selector before any channel is selected.
inline constexpr int kRecordSelectorMinimum = 1;
inline constexpr int kRecordSelectorStartMaximum = 32767;

// The controls between the tabs and the chart (time span, reception time) and below the
// chart: the screenshot button, the status line, the record counter and the record selector.
struct StatusRow {
  QLabel* Label3 = nullptr;
  QLabel* Label10 = nullptr;
  QPushButton* Command1 = nullptr;
  QLineEdit* Text4 = nullptr;
  QLineEdit* Text2 = nullptr;
  QScrollBar* HScroll1 = nullptr;
};

StatusRow BuildStatusRow(QWidget& formArea);

}  // namespace quorvane::ui
