/*
 * Fills a `ChannelChart`'s settings from telemetry records and draws it, either for one channel as
 * lines or bars, or for three long-table channels as a group. Both entry points first set the row
 * and column counts, the legend and the label scaling. `FillRows` then reads those counts to size
 * the data, row labels, reception times and units, so it must run after them. `Render` comes last,
 * once the settings are complete.
 */
#include "ui/chart/channel_plots.h"

#include "telemetry/channel_catalogue.h"
#include "ui/chart/channel_chart.h"
#include "ui/widgets/channel_grid.h"

namespace quorvane::ui {
namespace {

constexpr int kLegendLocation = 5;
constexpr int kSingleScalingThreshold = 100;
constexpr int kSingleScalingDivisor = 50;
constexpr int kGroupScalingThreshold = 40;
constexpr int kGroupScalingDivisor = 40;
// The chart draws a bar outline of max(1, round(1)) = 1 pixel, and a line pen of max(1, 30 / 10) =
// 3 pixels.
constexpr float kBarPenWidth = 1;
constexpr float kLinePenWidth = 30;

// `PlotChannelGroup` writes these into the series colours; `PlotChannel` sets no colour itself.
const std::array<QColor, 3> kGroupColours = {QColor(70, 130, 180), QColor(34, 139, 34),
                                             QColor(176, 48, 96)};

// Fills the data of the given columns and the row labels from one table, and what the rows
// and series stand for.
void FillRows(ChannelChart& chart, const SharedState& state, const ChannelGrid& grid,
              FrameKind kind, const std::array<int, 3>& channels) {
  ChartSettings& settings = chart.settings();
  const int rows = settings.rowCount;
  for (int column = 0; column < settings.columnCount; ++column) {
    std::vector<double>& values = settings.data[column];
    // Every row starts at 0.0, so a row without a record charts as zero.
    values.assign(rows, 0.0);
    for (int row = 0; row < rows; ++row) {
      // Record positions are 1-based: row 0 shows record 1.
      if (const TelemetryRecord* record = RecordAt(state, kind, row + 1)) {
        values[row] = record->Values[channels[column]];
      }
    }
  }
  // Unused columns are emptied, so values from an earlier three-series plot are not left behind.
  for (int column = settings.columnCount; column < kMaxSeries; ++column) {
    settings.data[column].clear();
  }
  ChartRowDetails& details = chart.rowDetails();
  settings.rowLabels.clear();
  settings.rowLabels.reserve(rows);
  details.receptionTimes.clear();
  details.receptionTimes.reserve(rows);
  for (int row = 0; row < rows; ++row) {
    const TelemetryRecord* record = RecordAt(state, kind, row + 1);
    // A missing record still gets an empty label and time, so both lists keep one entry per row.
    settings.rowLabels.append(record != nullptr ? RowLabelOf(record->RxTime) : QString());
    details.receptionTimes.append(record != nullptr ? QString::fromLatin1(record->RxTime)
                                                    : QString());
  }
  for (int column = 0; column < settings.columnCount; ++column) {
    details.units[column] = grid.Label2[channels[column]]->text();
  }
}

}  // namespace

void PlotChannel(ChannelChart& chart, const SharedState& state, const ChannelGrid& grid, bool bars,
                 int channel) {
  ChartSettings& settings = chart.settings();
  // A channel's table follows from its frame kind, and the row count is that table's record count.
  const FrameKind kind = FrameKindOfChannel(channel);
  settings.rowCount = RecordCount(state, kind);
  settings.columnCount = 1;
  settings.legendLocation = kLegendLocation;
  settings.legendTexts[0] = grid.Option1[channel]->text();
  SetCategoryScaling(settings, kSingleScalingThreshold, kSingleScalingDivisor);
  settings.chartType = bars ? ChartType::Bars : ChartType::Lines;
  settings.penWidth = bars ? kBarPenWidth : kLinePenWidth;
  // Only column 0 is read, because the column count is 1.
  FillRows(chart, state, grid, kind, {channel, channel, channel});
  chart.Render();
}

void PlotChannelGroup(ChannelChart& chart, const SharedState& state, const ChannelGrid& grid,
                      const std::array<int, 3>& channels) {
  ChartSettings& settings = chart.settings();
  // A group always charts the long table's records.
  settings.rowCount = RecordCount(state, FrameKind::Long);
  settings.columnCount = 3;
  settings.legendLocation = kLegendLocation;
  SetCategoryScaling(settings, kGroupScalingThreshold, kGroupScalingDivisor);
  for (int column = 0; column < 3; ++column) {
    settings.seriesColours[column] = kGroupColours[column];
    settings.legendTexts[column] = grid.Option1[channels[column]]->text();
  }
  FillRows(chart, state, grid, FrameKind::Long, channels);
  chart.Render();
}

}  // namespace quorvane::ui
