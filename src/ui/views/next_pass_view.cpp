/*
 * Predicts the next satellite pass over the station and shows it in a permanent status-bar label
 * that a timer refreshes. The constructor calls ReadSettings, which reads conf.ini and then
 * ReadElementSet for the TLE file. Together they fill the paths, NORAD number, place, minimum
 * elevation and element set, or return a message for the status line. The label and timer are made
 * only when an element set was read. From then on, Refresh rereads a replaced TLE file and asks
 * Predict for a single pass.
 */
#include "ui/views/next_pass_view.h"

#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>
#include <filesystem>

#include "formats/config_file.h"
#include "formats/next_pass_text.h"
#include "formats/pass_settings.h"
#include "orbit/pass_predictor.h"
#include "orbit/sgp4_propagator.h"
#include "ui/views/status_line.h"

namespace quorvane::ui {
namespace {

// Paths are held as std::string, and decodeName turns them back into text in the file system's
// encoding.
QString PathText(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

}  // namespace

NextPassView::NextPassView(QMainWindow& window, StatusLine& statusLine, const ConfigPlaces& places,
                           std::function<std::chrono::system_clock::time_point()> clock,
                           QObject* parent)
    : QObject(parent), statusLine_(statusLine), clock_(std::move(clock)) {
  const QString problem = ReadSettings(places);
  if (!problem.isEmpty()) statusLine.Show(problem);
  // Without an element set, no label or timer is created, so Refresh returns at once and Label
  // stays null.
  if (!set_) return;
  label_ = new QLabel(&window);
  label_->setObjectName("NextPass");
  window.statusBar()->addPermanentWidget(label_);
  timer_ = new QTimer(this);
  timer_->setInterval(kNextPassRefresh);
  connect(timer_, &QTimer::timeout, this, &NextPassView::Refresh);
  timer_->start();
  Refresh();
}

QString NextPassView::ReadSettings(const ConfigPlaces& places) {
  const std::string configPath = ChooseConfigFile(places, "conf.ini");
  // When no config file is found there is nothing to report, and the empty text shows nothing.
  if (configPath.empty()) return {};
  const ConfigSettings config = ReadConfigFile(configPath);
  if (!config.problems.empty()) {
    // Only the first problem is reported, with its file and line number.
    const ConfigSettings::Problem& first = config.problems.front();
    return QStringLiteral("No pass predicted: %1:%2: %3.")
        .arg(PathText(configPath))
        .arg(first.lineNumber)
        .arg(QString::fromStdString(first.reason));
  }
  const PassSettings settings = PassSettingsOf(config, configPath);
  // Passes are asked for by naming a TLE file or the station's place; neither: nothing to say.
  if (settings.tlePath.empty() && !settings.place) return {};
  // When only one of the two is named, the message names the missing one. For example, a TLE path
  // without a place asks for LATITUDE and LONGITUDE.
  if (settings.tlePath.empty() || !settings.place) {
    return QStringLiteral("No pass predicted: %1 needs %2 as well.")
        .arg(PathText(configPath), settings.tlePath.empty()
                                       ? QStringLiteral("TLE")
                                       : QStringLiteral("LATITUDE and LONGITUDE"));
  }
  tlePath_ = settings.tlePath;
  noradNumber_ = settings.noradNumber;
  configPath_ = configPath;
  place_ = *settings.place;
  // An unset minimum elevation counts passes from 0 degrees.
  minElevationDeg_ = settings.minElevationDeg.value_or(0.0);
  return ReadElementSet();
}

QString NextPassView::ReadElementSet() {
  std::error_code error;
  // The time is taken before the file is read, so Refresh can later tell whether the file was
  // replaced. The error_code overload reports a failure without throwing.
  tleTime_ = std::filesystem::last_write_time(tlePath_, error);
  const ElementSetChoice choice = ChooseElementSet(tlePath_, noradNumber_);
  switch (choice.failure) {
    case ElementSetFailure::None:
      break;
    case ElementSetFailure::Unreadable:
      return QStringLiteral("No pass predicted: %1.")
          .arg(QString::fromStdString(choice.readFailure));
    case ElementSetFailure::SeveralSatellites:
      return QStringLiteral(
                 "No pass predicted: \"%1\" holds several satellites: choose one with "
                 "NORAD in %2.")
          .arg(PathText(tlePath_), PathText(configPath_));
    case ElementSetFailure::NoUsableSet: {
      QString text = QStringLiteral("No pass predicted: \"%1\" holds no usable element set")
                         .arg(PathText(tlePath_));
      if (noradNumber_) text += QStringLiteral(" of satellite %1").arg(*noradNumber_);
      // The line that kept the set out, when one did.
      if (!choice.skipped.empty()) {
        text += QStringLiteral(" (%1)").arg(QString::fromStdString(choice.skipped.front()));
      }
      return text + QLatin1Char('.');
    }
  }
  // set_ changes only here, after a set was chosen; every failure returns before reaching this
  // line.
  set_ = choice.set;
  return {};
}

std::optional<UpcomingPasses> NextPassView::Predict(int count) const {
  if (!set_) return std::nullopt;
  // Whole seconds, as the decoder's --predict starts from.
  const auto now = std::chrono::time_point_cast<std::chrono::seconds>(clock_());
  orbit::PassSearchRequest request;
  // The search runs from now to now plus kDefaultPredictionSpan in whole seconds. fromUnixSeconds
  // is returned beside the passes, so their text counts from the same instant.
  request.fromUnixSeconds = static_cast<double>(now.time_since_epoch().count());
  request.untilUnixSeconds = static_cast<double>(
      (now + std::chrono::duration_cast<std::chrono::seconds>(kDefaultPredictionSpan))
          .time_since_epoch()
          .count());
  request.maxPasses = count;
  request.minElevationDeg = minElevationDeg_;
  orbit::Sgp4Propagator propagator(set_->elements);
  return UpcomingPasses{orbit::PredictPasses(propagator, set_->epochUnixSeconds, place_, request),
                        request.fromUnixSeconds};
}

void NextPassView::Refresh() {
  if (label_ == nullptr) return;
  // TLE files are replaced daily (by cron, say): a new one is read at the next refresh. One that
  // does not read is said once; the set read before stays in use.
  std::error_code error;
  const auto modified = std::filesystem::last_write_time(tlePath_, error);
  // A file whose time cannot be read, or whose time matches the last read, is not read again.
  if (!error && modified != tleTime_) {
    const std::optional<orbit::ElementSet> previous = set_;
    // ReadElementSet stores the new modification time even when it fails. That stops the same
    // unreadable file from being reread and reported at every tick, until it changes again.
    const QString problem = ReadElementSet();
    if (!problem.isEmpty()) {
      set_ = previous;
      statusLine_.Show(problem);
    }
  }
  const std::optional<UpcomingPasses> next = Predict(1);
  if (!next) return;
  // An empty result is described by NoPassText. Otherwise the first pass is described relative to
  // the instant the search started from.
  const std::string text = next->search.passes.empty()
                               ? NoPassText(next->search)
                               : NextPassText(next->search.passes.front(), next->nowUnixSeconds);
  label_->setText(QString::fromStdString(text));
}

}  // namespace quorvane::ui
