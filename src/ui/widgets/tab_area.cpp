#include "ui/widgets/tab_area.h"

#include <QApplication>
#include <array>

#include "ui/widgets/layout_tables.h"
#include "ui/widgets/window_style.h"

namespace quorvane::ui {
namespace {

constexpr int kTelemetry0Page = 0;
constexpr int kTelemetry1Page = 1;
constexpr int kDebugPage = 2;

QLabel* MakeTabLabel(TabContainer& tabs, int page, int number, const TwipsBox& box) {
  auto* label = new QLabel;
  label->setObjectName(QStringLiteral("Label%1").arg(number));
  // These labels take the desktop's button face colour, not the window's grey.
  SetBackground(label, QApplication::palette().color(QPalette::Button));
  tabs.Place(label, page, ToPixels(box));
  return label;
}

}  // namespace

TabArea BuildTabArea(QWidget& formArea) {
  TabArea area;
  auto* tabs = area.SSTab1 = new TabContainer(&formArea);
  tabs->setObjectName("SSTab1");
  tabs->setGeometry(ToPixels(place::SSTab1));
  tabs->AddPage("Telemetry 0")->setObjectName("Telemetry0Page");
  tabs->AddPage("Telemetry 1")->setObjectName("Telemetry1Page");
  tabs->AddPage("debug")->setObjectName("DebugPage");
  for (int page = 0; page < tabs->count(); ++page) {
    SetBackground(tabs->widget(page), kFormBackground);
  }

  area.grid = BuildChannelGrid(*tabs, kTelemetry0Page, kTelemetry1Page, formArea);

  // Label4 .. Label6 on the short table's tab, Label7 .. Label9 on the long table's; the last of
  // each shows the on-board time of its record.
  const std::array<TwipsBox, 3> labelBoxes = {place::TabLabelLeft, place::TabLabelMiddle,
                                              place::TabLabelRight};
  for (int k = 0; k < 3; ++k) {
    area.Label6 = MakeTabLabel(*tabs, kTelemetry0Page, 4 + k, labelBoxes[k]);
    area.Label9 = MakeTabLabel(*tabs, kTelemetry1Page, 7 + k, labelBoxes[k]);
  }

  // Taller than its tab: the page cuts off its lower part with the horizontal scroll bar.
  auto* dump = area.Text5 = new QPlainTextEdit;
  dump->setObjectName("Text5");
  dump->setFont(DumpFont());
  dump->setLineWrapMode(QPlainTextEdit::NoWrap);
  dump->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  dump->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  tabs->Place(dump, kDebugPage, ToPixels(place::Text5));
  return area;
}

}  // namespace quorvane::ui
