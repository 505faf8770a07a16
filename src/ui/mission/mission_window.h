#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "archive/pass_list.h"
#include "formats/next_pass_text.h"
#include "ui/chart/chart_export.h"
#include "ui/mission/pass_listing.h"

class QLabel;
class QPushButton;
class QSettings;
class QTimer;
class QTreeWidget;
class QVBoxLayout;

namespace quorvane::ui {

class ChannelPicker;
class MissionArchive;
class MissionChart;
class SeriesFetch;

// The Mission window: the mission archive's passes, newest first (start and end in UTC, frames,
// stations), and a Load button that makes the chosen passes the main window's batch; a double
// click loads one pass. Below the list, the mission chart of up to three channels picked from a
// list of names; a double click on its data loads the pass that holds it. A separate top-level
// window that the user may resize; its size and the channels are kept in the window's settings
// file.
class MissionWindow : public QWidget {
  Q_OBJECT

 public:
  // `openSettings` opens the window's one settings file, where the size and the channels are
  // kept. The chart reads the archive on `archive`'s worker; its export asks for paths and tells
  // failures through the other two.
  MissionWindow(MissionArchive& archive, std::function<std::unique_ptr<QSettings>()> openSettings,
                SavePathFunction choosePath, MessageBoxFunction showMessage,
                QWidget* parent = nullptr);
  ~MissionWindow() override;

  // Shows what was read of the archive; the passes chosen before stay chosen.
  void ShowListing(const PassListing& listing);
  // The chosen passes, oldest first.
  std::vector<PassSummary> ChosenPasses() const;
  // Says something about loading on the window's own line (loading, refused while receiving);
  // an empty text brings back the line about the list.
  void ShowNote(const QString& text);

  // The passes shown, oldest first (row 0 of the list is the last of them).
  const std::vector<PassSummary>& Passes() const { return passes_; }
  // The chart, its channel list and its export (context menu).
  MissionChart& chart() { return *chart_; }
  ChannelPicker& channelPicker() { return *picker_; }
  ChartExport& chartExport() { return *export_; }
  // Reads the chart's buckets for what is in view again (frames were added).
  void RefreshChart();

  // Where the next passes come from: a prediction of that many passes from now. With one, the
  // window shows a "Next passes" list above the archive's (rise, highest elevation, set) and
  // the wait for the next rise, said again every minute; without, neither is there.
  using UpcomingPassSource = std::function<std::optional<UpcomingPasses>(int count)>;
  void SetUpcomingPasses(UpcomingPassSource source);
  // Predicts again and shows the result.
  void RefreshUpcoming();

 signals:
  // The window is shown (again): the list is to be read anew.
  void refreshWanted();
  void loadWanted(const std::vector<PassSummary>& passes);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void RememberSize() const;
  void LoadChosen();
  void ChannelsChosen();
  void OpenPassOfRow(std::size_t row);

  std::function<std::unique_ptr<QSettings>()> openSettings_;
  QTreeWidget* list_ = nullptr;
  QVBoxLayout* chartArea_ = nullptr;
  ChannelPicker* picker_ = nullptr;
  MissionChart* chart_ = nullptr;
  SeriesFetch* fetch_ = nullptr;
  ChartExport* export_ = nullptr;
  QLabel* note_ = nullptr;
  QPushButton* load_ = nullptr;
  std::vector<PassSummary> passes_;
  QString listingNote_;
  UpcomingPassSource upcomingSource_;
  QLabel* nextRise_ = nullptr;
  QTreeWidget* upcoming_ = nullptr;
  QTimer* upcomingTimer_ = nullptr;
};

// "There are 3 passes in "/home/op/.local/share/quorvane-decoder/archive.sqlite"." and the other
// lines the window shows under the list.
QString PassListingNote(const PassListing& listing);

}  // namespace quorvane::ui
