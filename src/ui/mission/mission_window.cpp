/*
 * Builds the Mission window: a pass list, the mission chart with its channel picker, a note line
 * with a Load button, and an optional list of predicted passes. passes_ keeps the listing oldest
 * first while the rows show newest first, so each row stores its index into passes_ under
 * Qt::UserRole in the start column; selection, double-clicks and ChosenPasses map rows back
 * through it. A picked channel reaches the chart through ChannelsChosen, and a chart range change
 * asks SeriesFetch for data, whose answer goes straight back to the chart. The settings file is
 * opened anew for each read or write, and showing the window asks for a fresh listing, chart and
 * prediction.
 */
#include "ui/mission/mission_window.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "archive/series_runs.h"
#include "capture/reception_time.h"
#include "formats/pass_table.h"
#include "telemetry/channel_names.h"
#include "ui/mission/channel_picker.h"
#include "ui/mission/mission_chart.h"
#include "ui/mission/mission_chart_hover.h"
#include "ui/mission/mission_chart_zoom.h"
#include "ui/mission/series_band_layer.h"
#include "ui/mission/series_fetch.h"

namespace quorvane::ui {
namespace {

const QString kSizeKey = QStringLiteral("MissionWindow/size");
const QString kChannelsKey = QStringLiteral("MissionWindow/channels");
// Used when the settings hold no valid, non-empty size.
constexpr QSize kFirstSize{900, 640};
// Charted when no channels were chosen before.
constexpr const char* kFirstChannel = "long:Battery Voltage";

// The order matches the header labels set in the constructor; the kStart column also carries each
// row's index into passes_.
enum Column { kStart, kEnd, kFrames, kStations };
// Columns of the predicted-pass list, in the order of its header labels.
enum UpcomingColumn { kRise, kHighest, kSet };
// How many passes ahead the list shows: a day of a low orbit.
constexpr int kUpcomingPassCount = 10;
// The refresh timer's interval; the timer runs only while a prediction source is set.
constexpr std::chrono::minutes kUpcomingRefresh{1};

// Passing the size takes the whole std::string, embedded NUL bytes included, rather than stopping
// at the first one.
QString FromLocal8Bit(const std::string& text) {
  return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

// For example, stations {"A", "B"} give "A, B"; a pass with no stations gives an empty text.
QString StationsText(const PassSummary& pass) {
  QStringList stations;
  for (const std::string& station : pass.stations) stations.append(FromLocal8Bit(station));
  return stations.join(QStringLiteral(", "));
}

}  // namespace

// An unreadable listing shows its note alone. A readable one gets a count line with the note
// appended after a space, for example 3 passes and an empty note give "3 passes in "<path>".".
QString PassListingNote(const PassListing& listing) {
  if (!listing.readable) return FromLocal8Bit(listing.note);
  const QString path = FromLocal8Bit(listing.path);
  QString line;
  if (listing.passes.empty()) {
    line = QStringLiteral("The mission archive \"%1\" holds no frames yet.").arg(path);
  } else if (listing.passes.size() == 1) {
    line = QStringLiteral("1 pass in \"%1\".").arg(path);
  } else {
    line = QStringLiteral("%1 passes in \"%2\".").arg(listing.passes.size()).arg(path);
  }
  if (!listing.note.empty()) line += QStringLiteral(" ") + FromLocal8Bit(listing.note);
  return line;
}

MissionWindow::MissionWindow(MissionArchive& archive,
                             std::function<std::unique_ptr<QSettings>()> openSettings,
                             SavePathFunction choosePath, MessageBoxFunction showMessage,
                             QWidget* parent)
    : QWidget(parent, Qt::Window), openSettings_(std::move(openSettings)) {
  setObjectName(QStringLiteral("MissionWindow"));
  setWindowTitle(QStringLiteral("Mission"));

  list_ = new QTreeWidget(this);
  list_->setObjectName(QStringLiteral("PassList"));
  list_->setColumnCount(4);
  list_->setHeaderLabels({QStringLiteral("Start (UTC)"), QStringLiteral("End (UTC)"),
                          QStringLiteral("Frames"), QStringLiteral("Stations")});
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  // Extended selection lets several passes be chosen at once for Load.
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->header()->setStretchLastSection(true);

  // The mission chart between the list and the buttons, the channels to its left.
  chartArea_ = new QVBoxLayout;
  chartArea_->setObjectName(QStringLiteral("MissionChartArea"));
  chartArea_->setContentsMargins(0, 0, 0, 0);
  // The picker is capped at the number of channels the chart can draw.
  picker_ = new ChannelPicker(MissionChart::kMaxChannels, this);
  picker_->setMaximumWidth(220);
  chart_ = new MissionChart(this);
  auto* chartRow = new QHBoxLayout;
  chartRow->addWidget(picker_);
  chartRow->addWidget(chart_, 1);
  chartArea_->addLayout(chartRow);
  fetch_ = new SeriesFetch(archive, this);
  // The zoom object is kept in a local only to connect its rowOpened signal below.
  auto* zoom = new MissionChartZoom(*chart_);
  new MissionChartHover(*chart_);
  export_ = new ChartExport(*chart_, std::move(choosePath), std::move(showMessage));

  note_ = new QLabel(this);
  note_->setObjectName(QStringLiteral("MissionNote"));
  note_->setWordWrap(true);
  note_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  load_ = new QPushButton(QStringLiteral("Load"), this);
  load_->setObjectName(QStringLiteral("LoadPasses"));
  // Load stays disabled until the selection handler below finds a selected row.
  load_->setEnabled(false);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(note_, 1);
  buttons->addWidget(load_, 0, Qt::AlignRight | Qt::AlignTop);

  // The next passes stay hidden until a prediction is given: without a TLE and a place the
  // window is as it was.
  nextRise_ = new QLabel(this);
  nextRise_->setObjectName(QStringLiteral("NextRise"));
  nextRise_->setVisible(false);
  upcoming_ = new QTreeWidget(this);
  upcoming_->setObjectName(QStringLiteral("NextPasses"));
  upcoming_->setColumnCount(3);
  upcoming_->setHeaderLabels({QStringLiteral("Rise (UTC)"), QStringLiteral("Highest elevation"),
                              QStringLiteral("Set (UTC)")});
  upcoming_->setRootIsDecorated(false);
  upcoming_->setUniformRowHeights(true);
  upcoming_->setSelectionMode(QAbstractItemView::NoSelection);
  upcoming_->setVisible(false);
  // Created stopped; SetUpcomingPasses starts or stops it.
  upcomingTimer_ = new QTimer(this);
  upcomingTimer_->setInterval(kUpcomingRefresh);
  connect(upcomingTimer_, &QTimer::timeout, this, &MissionWindow::RefreshUpcoming);

  // Stretch factors give the chart area twice the height of each list; hidden widgets take no
  // space.
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(nextRise_);
  layout->addWidget(upcoming_, 1);
  layout->addWidget(list_, 1);
  layout->addLayout(chartArea_, 2);
  layout->addLayout(buttons);

  connect(list_, &QTreeWidget::itemSelectionChanged, this,
          [this] { load_->setEnabled(!list_->selectedItems().isEmpty()); });
  connect(load_, &QPushButton::clicked, this, &MissionWindow::LoadChosen);
  // The stored index is checked against passes_ before one pass is emitted for loading.
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    const std::size_t index = item->data(kStart, Qt::UserRole).toULongLong();
    if (index < passes_.size()) emit loadWanted({passes_[index]});
  });

  connect(picker_, &ChannelPicker::chosenChanged, this, &MissionWindow::ChannelsChosen);
  // Each zoom or range change fetches the buckets for the new view.
  connect(chart_, &MissionChart::rangeChanged, this, &MissionWindow::RefreshChart);
  connect(fetch_, &SeriesFetch::answered, chart_, &MissionChart::ShowAnswer);
  connect(zoom, &MissionChartZoom::rowOpened, this, &MissionWindow::OpenPassOfRow);

  // The settings object lives only until the end of the constructor.
  const auto settings = openSettings_();
  const QSize remembered = settings->value(kSizeKey).toSize();
  // A missing, invalid or empty remembered size falls back to kFirstSize.
  resize(remembered.isValid() && !remembered.isEmpty() ? remembered : kFirstSize);
  std::vector<int> channels;
  // Once the key exists, even as an empty list, only names FindChannelByName resolves are kept and
  // unknown ones are dropped; kFirstChannel is charted only when the key was never written.
  if (settings->contains(kChannelsKey)) {
    for (const QString& name : settings->value(kChannelsKey).toStringList()) {
      if (const auto channel = FindChannelByName(name.toStdString())) channels.push_back(*channel);
    }
  } else if (const auto channel = FindChannelByName(kFirstChannel)) {
    channels.push_back(*channel);
  }
  picker_->SetChosen(channels);
}

// A hidden window has already saved its size in hideEvent.
MissionWindow::~MissionWindow() {
  if (isVisible()) RememberSize();
}

// The start times of the selected passes are collected before passes_ and the rows are replaced,
// because ChosenPasses reads both. A pass whose start is unchanged after the reread is selected
// again.
void MissionWindow::ShowListing(const PassListing& listing) {
  std::set<std::chrono::sys_seconds> chosen;
  for (const PassSummary& pass : ChosenPasses()) chosen.insert(pass.start);
  passes_ = listing.passes;
  list_->clear();
  QList<QTreeWidgetItem*> items;
  // Newest first.
  for (std::size_t index = passes_.size(); index-- > 0;) {
    const PassSummary& pass = passes_[index];
    auto* item = new QTreeWidgetItem;
    item->setText(kStart, QString::fromStdString(FormatReceptionTime(pass.start)));
    item->setText(kEnd, QString::fromStdString(FormatReceptionTime(pass.end)));
    item->setText(kFrames, QString::number(pass.frames));
    item->setTextAlignment(kFrames, Qt::AlignRight | Qt::AlignVCenter);
    item->setText(kStations, StationsText(pass));
    item->setData(kStart, Qt::UserRole, QVariant::fromValue<qulonglong>(index));
    items.append(item);
  }
  list_->addTopLevelItems(items);
  // The stations column is left out because it stretches as the last section.
  for (int column = kStart; column < kStations; ++column) list_->resizeColumnToContents(column);
  for (QTreeWidgetItem* item : items) {
    const std::size_t index = item->data(kStart, Qt::UserRole).toULongLong();
    if (chosen.contains(passes_[index].start)) item->setSelected(true);
  }
  // Set again so the Load button matches the restored selection.
  load_->setEnabled(!list_->selectedItems().isEmpty());
  // Kept so that ShowNote with an empty text can bring this line back.
  listingNote_ = PassListingNote(listing);
  note_->setText(listingNote_);
}

// Qt does not return selected items in row order, so sorting the indexes into passes_ gives oldest
// first. Indexes outside passes_ are skipped.
std::vector<PassSummary> MissionWindow::ChosenPasses() const {
  std::vector<std::size_t> indexes;
  for (QTreeWidgetItem* item : list_->selectedItems()) {
    const std::size_t index = item->data(kStart, Qt::UserRole).toULongLong();
    if (index < passes_.size()) indexes.push_back(index);
  }
  std::sort(indexes.begin(), indexes.end());
  std::vector<PassSummary> chosen;
  for (const std::size_t index : indexes) chosen.push_back(passes_[index]);
  return chosen;
}

void MissionWindow::ShowNote(const QString& text) {
  note_->setText(text.isEmpty() ? listingNote_ : text);
}

// Channels are saved by name, so the next start maps them back through FindChannelByName. The
// settings file is written on every change.
void MissionWindow::ChannelsChosen() {
  chart_->SetChannels(picker_->Chosen());
  QStringList names;
  for (const int channel : picker_->Chosen())
    names.append(QString::fromStdString(ChannelName(channel)));
  openSettings_()->setValue(kChannelsKey, names);
}

// Nothing is fetched while the window is hidden or no channel is charted; showEvent calls this
// again. The second argument is true when the chart is not zoomed and comes back with the answer
// as wholeArchive.
void MissionWindow::RefreshChart() {
  if (!isVisible() || chart_->channels().empty()) return;
  fetch_->Ask(chart_->VisibleRequest(), !chart_->zoomed());
}

// The row indexes the chart's drawn rows; its start and end pick the holding pass among passes_,
// and no holding pass means nothing is emitted.
void MissionWindow::OpenPassOfRow(std::size_t row) {
  const std::vector<SeriesRow>& rows = chart_->bands().rows();
  if (row >= rows.size()) return;
  if (const PassSummary* pass = PassHolding(passes_, rows[row].start, rows[row].end)) {
    emit loadWanted({*pass});
  }
}

// An empty selection, for example Enter with nothing chosen, emits nothing.
void MissionWindow::LoadChosen() {
  std::vector<PassSummary> chosen = ChosenPasses();
  if (!chosen.empty()) emit loadWanted(chosen);
}

// The base class runs first; then a new listing is asked for and the chart and prediction are
// refreshed.
void MissionWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  emit refreshWanted();
  RefreshChart();
  RefreshUpcoming();
}

// An empty source hides both prediction widgets and stops the timer; RefreshUpcoming then clears
// them.
void MissionWindow::SetUpcomingPasses(UpcomingPassSource source) {
  upcomingSource_ = std::move(source);
  const bool shown = static_cast<bool>(upcomingSource_);
  nextRise_->setVisible(shown);
  upcoming_->setVisible(shown);
  if (shown) {
    upcomingTimer_->start();
  } else {
    upcomingTimer_->stop();
  }
  RefreshUpcoming();
}

// Clearing first means a missing source or a failed prediction leaves empty widgets, not stale
// ones.
void MissionWindow::RefreshUpcoming() {
  upcoming_->clear();
  nextRise_->clear();
  if (!upcomingSource_) return;
  const std::optional<UpcomingPasses> next = upcomingSource_(kUpcomingPassCount);
  if (!next) return;
  const std::vector<orbit::PredictedPass>& passes = next->search.passes;
  // With no passes found, the search's own text is shown; otherwise the first pass is described
  // relative to nowUnixSeconds.
  nextRise_->setText(
      QString::fromStdString(passes.empty() ? NoPassText(next->search)
                                            : NextPassText(passes.front(), next->nowUnixSeconds)));
  for (const orbit::PredictedPass& pass : passes) {
    auto* item = new QTreeWidgetItem(upcoming_);
    item->setText(kRise, QString::fromStdString(PassTimeText(pass.rise.unixSeconds)));
    // One decimal and a degree sign, for example 42.37 becomes "42.4°".
    item->setText(kHighest, QStringLiteral("%1\u00b0").arg(pass.highest.elevationDeg, 0, 'f', 1));
    item->setText(kSet, QString::fromStdString(PassTimeText(pass.set.unixSeconds)));
  }
}

// The size is saved before the base class hides the window.
void MissionWindow::hideEvent(QHideEvent* event) {
  RememberSize();
  QWidget::hideEvent(event);
}

void MissionWindow::keyPressEvent(QKeyEvent* event) {
  // Escape closes the window, as it closes the about window; Enter loads the chosen passes.
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  // Both the main Return key and the keypad Enter key load the chosen passes.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    LoadChosen();
    return;
  }
  QWidget::keyPressEvent(event);
}

// Opens the settings file anew and writes the current size under kSizeKey.
void MissionWindow::RememberSize() const {
  const auto settings = openSettings_();
  settings->setValue(kSizeKey, size());
}

}  // namespace quorvane::ui
