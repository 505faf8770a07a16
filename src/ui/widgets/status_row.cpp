/*
 * Creates the status-row controls as children of the form area, each at its fixed twip place
 * converted to pixels. Labels and read-only boxes get the form grey as background through two
 * helpers. The record selector starts at its minimum with the whole start range.
 */
#include "ui/widgets/status_row.h"

#include <QApplication>

#include "ui/widgets/layout_tables.h"
#include "ui/widgets/window_style.h"

namespace quorvane::ui {
namespace {

QLabel* MakeLabel(QWidget& parent, const char* name, const TwipsBox& box) {
  auto* label = new QLabel(&parent);
  label->setObjectName(name);
  label->setGeometry(ToPixels(box));
  SetBackground(label, kFormBackground);
  return label;
}

QLineEdit* MakeStatusBox(QWidget& parent, const char* name, const TwipsBox& box) {
  auto* text = new QLineEdit(&parent);
  text->setObjectName(name);
  text->setGeometry(ToPixels(box));
  // With no frame, read-only and on the form grey, the box reads as text on the window rather than
  // as an input field.
  text->setFrame(false);
  text->setReadOnly(true);
  SetBoxBackground(text, kFormBackground);
  return text;
}

}  // namespace

StatusRow BuildStatusRow(QWidget& formArea) {
  StatusRow row;
  row.Label3 = MakeLabel(formArea, "Label3", place::Label3);
  row.Label3->setFont(BoldWindowFont());
  row.Label10 = MakeLabel(formArea, "Label10", place::Label10);

  row.Command1 = new QPushButton("S", &formArea);
  row.Command1->setObjectName("Command1");
  row.Command1->setGeometry(ToPixels(place::Command1));

  row.Text4 = MakeStatusBox(formArea, "Text4", place::Text4);
  SetTextColour(row.Text4, kStatusTextColour);

  row.Text2 = MakeStatusBox(formArea, "Text2", place::Text2);
  row.Text2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The counter is written in the system's menu text colour.
  SetTextColour(row.Text2, QApplication::palette("QMenu").color(QPalette::WindowText));

  row.HScroll1 = new QScrollBar(Qt::Horizontal, &formArea);
  row.HScroll1->setObjectName("HScroll1");
  row.HScroll1->setGeometry(ToPixels(place::HScroll1));
  row.HScroll1->setRange(kRecordSelectorMinimum, kRecordSelectorStartMaximum);
  row.HScroll1->setValue(kRecordSelectorMinimum);
  // With single and page steps both 1, every arrow click or click in the trough moves exactly one
  // record within 1 to 32767.
  row.HScroll1->setSingleStep(1);
  row.HScroll1->setPageStep(1);
  return row;
}

}  // namespace quorvane::ui
