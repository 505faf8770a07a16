#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace quorvane::ui {

enum class ChartType { Bars = 1, Lines = 3 };

inline constexpr int kMaxSeries = 3;

// What the program has set on the chart. Like the chart control it stands for, the chart
// keeps every setting until it is written again: a group chart sets no chart type, so it is
// drawn the way the last single-channel chart left it, and a single chart sets no colour.
struct ChartSettings {
  int rowCount = 0;
  int columnCount = 1;
  int legendLocation = 0;
  std::array<QString, kMaxSeries> legendTexts;
  bool autoScale = true;
  int divisionsPerLabel = 1;
  int divisionsPerTick = 1;
  ChartType chartType = ChartType::Bars;
  float penWidth = 1;
  std::array<std::optional<QColor>, kMaxSeries> seriesColours;
  // data[column][row]: one value per row for each series.
  std::array<std::vector<double>, kMaxSeries> data;
  QStringList rowLabels;
};

// A count divided by a divisor, rounded to the nearest integer with halves to the even one.
int DivideRoundHalfEven(int count, int divisor);

// The category axis setting for r rows: a label and tick every n-th row, n = r / divisor,
// once r exceeds the threshold; automatic scaling up to it.
void SetCategoryScaling(ChartSettings& settings, int threshold, int divisor);

// The row label of a record: characters 12 to 19 of its reception time (counted from 1),
// or what the time holds from character 12 on, or nothing.
QString RowLabelOf(const std::string& rxTime);

}  // namespace quorvane::ui
