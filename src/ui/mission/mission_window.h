#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "archive/pass_list.h"
#include "ui/mission/pass_listing.h"

class QLabel;
class QPushButton;
class QSettings;
class QTreeWidget;
class QVBoxLayout;

namespace quorvane::ui {

// The Mission window: the mission archive's passes, newest first (start and end in UTC, frames,
// stations), and a Load button that makes the chosen passes the main window's batch; a double
// click loads one pass. A separate top-level window that the user may resize; its size is kept
// in the window's settings file. Below the pass list is the place of the mission chart.
class MissionWindow : public QWidget {
  Q_OBJECT

 public:
  // `openSettings` opens the window's one settings file, where the size is kept.
  MissionWindow(std::function<std::unique_ptr<QSettings>()> openSettings,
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
  // Where the mission chart goes: below the pass list, above the note and the buttons. Empty
  // until the chart is built.
  QVBoxLayout& ChartArea() { return *chartArea_; }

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

  std::function<std::unique_ptr<QSettings>()> openSettings_;
  QTreeWidget* list_ = nullptr;
  QVBoxLayout* chartArea_ = nullptr;
  QLabel* note_ = nullptr;
  QPushButton* load_ = nullptr;
  std::vector<PassSummary> passes_;
  QString listingNote_;
};

// "There are 3 passes in "/home/op/.local/share/quorvane-decoder/archive.sqlite"." and the other
// lines the window shows under the list.
QString PassListingNote(const PassListing& listing);

}  // namespace quorvane::ui
