#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive_opening.h"
#include "archive/pass_list.h"
#include "formats/next_pass_text.h"

class QAction;
class QWidget;

namespace quorvane::ui {

class BatchModel;
class MissionArchive;
class MissionWindow;
class StatusLine;
struct WindowSeams;

// "File" > "Add to mission archive" and the "Mission" menu: the batch on screen added to the
// default archive on the archive's worker, the Mission window with the archive's passes, and
// chosen passes loaded as the main window's batch through the same intake as a capture.
class MissionCommands : public QObject {
  Q_OBJECT

 public:
  // `receiving` tells whether the batch on screen is being received (its frames go into the
  // archive as they arrive, and it must not be replaced). `addAction` is disabled while an add
  // runs.
  MissionCommands(BatchModel& batch, StatusLine& status, const WindowSeams& seams, QWidget& window,
                  MissionArchive& archive, std::function<bool()> receiving, QAction& addAction,
                  QObject* parent);
  ~MissionCommands() override;

  void AddToMissionArchive_Click();
  void MissionWindow_Click();

  // Makes the passes (oldest first) the batch, as if their frames had been opened from a
  // capture named after the first of them in the archive's folder. The archive is opened on
  // its worker first: the load starts once that is done (passesLoaded follows it).
  void LoadPasses(const std::vector<PassSummary>& passes);

  // The Mission window once it has been opened; null before.
  MissionWindow* missionWindow() const;
  // The prediction the Mission window lists the next passes from; none: no list.
  void SetUpcomingPasses(std::function<std::optional<UpcomingPasses>(int count)> source);

 signals:
  // The pass list was read anew and shown (tests wait for it).
  void passesListed();
  // "Add to mission archive" is done (or had nothing to do): its result is on the status line.
  void addFinished();
  // Passes asked for were loaded, or could not be.
  void passesLoaded();

 private:
  struct AddOutcome;
  void FinishAdd(const AddOutcome& outcome);
  void RefreshPasses();
  void LoadOpenedPasses(const std::string& path, const std::vector<PassSummary>& passes,
                        OpenedArchive& opened);

  BatchModel& batch_;
  StatusLine& status_;
  const WindowSeams& seams_;
  QWidget& window_;
  MissionArchive& archive_;
  std::function<bool()> receiving_;
  QAction& addAction_;
  QPointer<MissionWindow> missionWindow_;
  std::function<std::optional<UpcomingPasses>(int count)> upcomingPasses_;
  QTimer addProgressTimer_;
  // Live frames refresh an open pass list at most once per interval.
  QTimer liveRefreshTimer_;
  bool liveRefreshWaiting_ = false;
  bool adding_ = false;
  bool loading_ = false;
  // A pass list being read, and whether another was asked for meanwhile.
  bool listing_ = false;
  bool listAgain_ = false;
  // Frames of the batch on screen when it was loaded from the archive; none for other batches.
  std::optional<long long> archiveBatchFrames_;
};

}  // namespace quorvane::ui
