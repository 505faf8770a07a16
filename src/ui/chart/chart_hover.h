#pragma once

#include <QObject>
#include <QString>

namespace quorvane::ui {

class ChannelChart;

// The tooltip of the chart: over the plot area it names the nearest row's record position and
// reception time and each shown series' value with its unit; elsewhere it is the chart's own
// tooltip. While the tooltip is up it follows the pointer.
class ChartHover : public QObject {
  Q_OBJECT

 public:
  ChartHover(ChannelChart& chart, char decimalMark);

  // The tooltip text of a row (0-based), or an empty text for a row that is not charted.
  QString TextOfRow(int row) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool ShowAt(QPoint viewportPoint, QPoint globalPoint);

  ChannelChart& chart_;
  char decimalMark_;
  bool showing_ = false;  // the tooltip up is this one's, not the chart's own
};

}  // namespace quorvane::ui
