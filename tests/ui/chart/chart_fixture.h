#pragma once

#include <QChart>
#include <QTest>
#include <cstdio>
#include <functional>
#include <string>

#include "ui/chart/channel_chart.h"
#include "ui/window_fixture.h"

namespace quorvane::testing {

// The chart's controls of a window under test, and record counts set directly.
class ChartControlsTest : public WindowTest {
 protected:
  void SetCount(FrameKind kind, int count) {
    if (kind == FrameKind::Short) {
      window->state().ShortCount = count;
    } else {
      window->state().LongCount = count;
    }
  }
  // Fills records 1..count of a table with value(channel, p) and reception time(p).
  void FillRecords(FrameKind kind, int count, const std::function<double(int, int)>& value,
                   const std::function<std::string(int)>& time) {
    SharedState& state = window->state();
    auto& table = kind == FrameKind::Short ? state.ShortRecords : state.LongRecords;
    // Tables grow as records arrive; these records arrive by hand.
    if (table.size() < static_cast<std::size_t>(count))
      table.resize(static_cast<std::size_t>(count));
    for (int p = 1; p <= count; ++p) {
      for (int channel = 0; channel < kChannelCount; ++channel) {
        table[p - 1].Values[channel] = value(channel, p);
      }
      table[p - 1].RxTime = time(p);
    }
    SetCount(kind, count);
  }
  void Select(int channel) { window->channels().Option1[channel]->click(); }
  void SelectWithShift(int channel) {
    QTest::keyPress(window.get(), Qt::Key_Shift);
    Select(channel);
    QTest::keyRelease(window.get(), Qt::Key_Shift);
  }
  ui::ChannelChart& Chart() const { return *Find<ui::ChannelChart>("MSChart1"); }
};

// A window, shown and active, whose tables are filled directly: record p (from 1) holds
// 100 * channel + p + 0.25 in every channel and is received at 12:MM:SS with p seconds.
class ChartWindowTest : public ChartControlsTest {
 protected:
  void SetUp() override {
    ChartControlsTest::SetUp();
    ActivateWindow();
  }
  void ActivateWindow() {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  void FillTable(FrameKind kind, int count) {
    FillRecords(
        kind, count, [](int channel, int p) { return 100.0 * channel + p + 0.25; },
        [](int p) {
          char time[32];
          std::snprintf(time, sizeof time, "2018-12-09 12:%02d:%02d", p / 60 % 60, p % 60);
          return std::string(time);
        });
  }
  QWidget* Viewport() const { return Chart().viewport(); }
  // The viewport point over a row, at the given height of the plot area (0 top, 1 bottom).
  QPoint PointOfRow(double row, double height = 0.5) const {
    QChart* chart = Chart().chart();
    const QRectF plot = chart->plotArea();
    const double x = chart->mapToPosition(QPointF(row, 0), chart->series().front()).x();
    const QPointF inChart(x, plot.top() + height * plot.height());
    return Chart().mapFromScene(chart->mapToScene(inChart));
  }
  double VisibleSpan() const { return Chart().visibleRows().second - Chart().visibleRows().first; }
};

}  // namespace quorvane::testing
