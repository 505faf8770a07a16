#pragma once

#include <QObject>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "formats/config_places.h"
#include "formats/next_pass_text.h"
#include "orbit/look_angles.h"
#include "orbit/two_line_elements.h"

class QLabel;
class QMainWindow;
class QTimer;

namespace quorvane::ui {

class StatusLine;

// How often the next pass is said again: the text counts whole minutes.
inline constexpr std::chrono::minutes kNextPassRefresh{1};

// "next pass in 12 min, 47° max" at the right of the window's status bar, for the satellite and
// the station conf.ini names (TLE, NORAD, LATITUDE, LONGITUDE, ALTITUDE, MIN_ELEVATION), said
// again every minute, with the TLE file read again when it was replaced. The status bar exists
// only when passes can be predicted as the window starts, so a window without them looks as it
// always did. Settings or a TLE file that do not read are said once in the status line (Text4),
// by file and line, and nothing is predicted (a replaced TLE file that does not read leaves the
// set read before in use).
class NextPassView : public QObject {
  Q_OBJECT

 public:
  NextPassView(QMainWindow& window, StatusLine& statusLine, const ConfigPlaces& places,
               std::function<std::chrono::system_clock::time_point()> clock, QObject* parent);

  // Predicts the next pass from the clock's time and shows it.
  void Refresh();
  // The next `count` passes from the clock's time; none when nothing can be predicted.
  std::optional<UpcomingPasses> Predict(int count) const;
  // The label shown; none when no pass is predicted.
  QLabel* Label() const { return label_; }

 private:
  // Reads conf.ini and the TLE file; the reason nothing can be predicted, or empty.
  QString ReadSettings(const ConfigPlaces& places);
  // Reads the TLE file's set of the satellite; the reason none is there, or empty.
  QString ReadElementSet();

  StatusLine& statusLine_;
  std::function<std::chrono::system_clock::time_point()> clock_;
  std::string configPath_;
  std::string tlePath_;
  std::optional<long> noradNumber_;
  std::filesystem::file_time_type tleTime_;
  std::optional<orbit::ElementSet> set_;
  orbit::GroundStation place_;
  double minElevationDeg_ = 0;
  QLabel* label_ = nullptr;
  QTimer* timer_ = nullptr;
};

}  // namespace quorvane::ui
