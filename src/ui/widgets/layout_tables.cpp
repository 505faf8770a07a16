/*
 * Holds the channel layout as compile-time tables and turns them into one place per channel. A
 * grid table names the channel whose selector, value box and unit label sit at a given row and
 * column. The off-screen columns list flag channels stacked from top to bottom. BuildPlaces runs
 * at compile time, and ChannelPlaces hands out the result by reference.
 */
#include "ui/widgets/layout_tables.h"

namespace quorvane::ui {
namespace {

constexpr int kNone = -1;
constexpr int kGridRows = 14;
constexpr int kGridColumns = 3;
constexpr int kFirstRowTop = 480;
// Row k lies at 480 + 240·k twips, so row 13 is at 3600 twips, which is 240 pixels.
constexpr int kRowPitch = 240;

// Column lefts of the grid: selector, value box, unit label.
constexpr std::array<std::array<int, 3>, kGridColumns> kColumnLefts = {{
    {120, 2160, 3000},
    {3600, 5640, 6480},
    {7080, 9120, 9960},
}};

using GridTable = std::array<std::array<int, kGridColumns>, kGridRows>;

constexpr GridTable kTelemetry0Grid = {{
    {0, 1, 2},
    {3, 4, 5},
    {6, 7, 8},
    {10, 11, 12},
    {14, 15, 16},
    {9, 13, 28},
    {25, 26, 27},
    {17, 18, 19},
    {20, 22, 24},
    {29, 21, 23},
    {36, 38, 40},
    {44, 37, 39},
    {30, 31, 32},
    {33, 34, 35},
}};

// Rows 7 and 8 of the second tab stay empty.
constexpr GridTable kTelemetry1Grid = {{
    {41, 42, 43},
    {45, 46, 47},
    {48, 49, 64},
    {52, 51, 50},
    {61, 60, 53},
    {62, 63, 65},
    {kNone, kNone, kNone},
    {kNone, kNone, kNone},
    {67, 66, 68},
    {70, 69, 71},
    {73, 72, 74},
    {76, 75, 77},
    {79, 78, 80},
    {88, 89, 90},
}};

struct OffScreenColumn {
  std::array<int, 9> channels;
  // Only the first count entries are used; the rest stay zero.
  int count;
  int selectorLeft;
  int valueLeft;
  int unitLeft;
  int firstTop;
};

// Both columns start right of the 10770-twip client area; in the first one, channel 59 is ninth
// and lies at 8040 + 240·8 = 9960 twips.
constexpr std::array<OffScreenColumn, 2> kOffScreenColumns = {{
    {{81, 82, 83, 54, 55, 56, 57, 58, 59}, 9, 11880, 13920, 14760, 8040},
    {{84, 85, 86, 87}, 4, 12000, 14040, 14880, 4440},
}};

constexpr void PlaceGrid(std::array<ChannelPlace, kChannelCount>& places, const GridTable& grid,
                         ChannelHome home) {
  for (int row = 0; row < kGridRows; ++row) {
    for (int column = 0; column < kGridColumns; ++column) {
      const int channel = grid[row][column];
      // Cells marked kNone leave that row position without a control.
      if (channel == kNone) continue;
      // Example: channel 9 sits at row 5, column 0 of the first tab, so it gets top 480 + 240·5 =
      // 1680 and lefts 120, 2160 and 3000.
      places[channel] = {home, kFirstRowTop + kRowPitch * row, kColumnLefts[column][0],
                         kColumnLefts[column][1], kColumnLefts[column][2]};
    }
  }
}

constexpr std::array<ChannelPlace, kChannelCount> BuildPlaces() {
  // A channel named in no table would keep this value-initialised place: the first tab, with all
  // coordinates zero.
  std::array<ChannelPlace, kChannelCount> places{};
  PlaceGrid(places, kTelemetry0Grid, ChannelHome::Telemetry0Tab);
  PlaceGrid(places, kTelemetry1Grid, ChannelHome::Telemetry1Tab);
  for (const OffScreenColumn& column : kOffScreenColumns) {
    for (int k = 0; k < column.count; ++k) {
      places[column.channels[k]] = {ChannelHome::OffScreen, column.firstTop + kRowPitch * k,
                                    column.selectorLeft, column.valueLeft, column.unitLeft};
    }
  }
  return places;
}

constexpr std::array<ChannelPlace, kChannelCount> kPlaces = BuildPlaces();

}  // namespace

const std::array<ChannelPlace, kChannelCount>& ChannelPlaces() { return kPlaces; }

std::string_view InitialUnitText(int channel) {
  // The attitude bias and rate channels are laid out with a blank unit, not an empty one.
  return (channel >= 45 && channel <= 49) ? " " : "";
}

}  // namespace quorvane::ui
