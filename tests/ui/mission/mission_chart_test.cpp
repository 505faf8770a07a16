// The mission chart in the Mission window, offscreen, over a real SQLite archive under a scratch
// XDG_DATA_HOME: forty days of two passes a day with one frame's spike.
#include "ui/mission/mission_chart.h"

#include <QCategoryAxis>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSettings>
#include <QTest>
#include <QToolTip>
#include <QValueAxis>
#include <QWheelEvent>
#include <functional>

#include "archive/archive_opening.h"
#include "archive/pass_list.h"
#include "archive/series_row_text.h"
#include "archive/series_runs.h"
#include "support/frame_builder.h"
#include "telemetry/channel_names.h"
#include "ui/commands/mission_commands.h"
#include "ui/mission/channel_picker.h"
#include "ui/mission/mission_archive.h"
#include "ui/mission/mission_chart_hover.h"
#include "ui/mission/mission_window.h"
#include "ui/mission/series_band_layer.h"
#include "ui/mission/mission_fixture.h"

namespace quorvane::testing {
namespace {

using std::chrono::hours;
using std::chrono::seconds;
using ui::Seconds;

// Byte position inside a long frame chunk where AddDays writes the voltage with SetU16; the chart
// is expected to show it as the channel the trailing comment names.
constexpr int kVoltagePosition = 61;  // long:Battery Voltage, U16
constexpr int kDays = 40;
// Thirty frames 20 s apart put the last frame of a pass 29 × 20 = 580 s after its start.
constexpr int kFramesPerPass = 30;
constexpr int kFrameSpacing = 20;  // seconds: a pass lasts under ten minutes
// The spike sits in day 23's second pass at frame 12, which is 12 × 20 = 240 s after 18:00.
constexpr int kSpikeDay = 23;
constexpr int kSpikeFrame = 12;
// Ordinary voltages reach at most 7000 + 10 × 39 + 29 + 5 = 7424, so 30000 is more than four times
// any other value.
constexpr std::uint16_t kSpikeVoltage = 30000;
// Midnight at the start of day 0; every pass time is counted from here.
const std::chrono::sys_seconds kFirstDay{
    std::chrono::sys_days(std::chrono::year(2026) / std::chrono::March / 1)};

// Passes at 06:00 and 18:00 each day; the voltage rises slowly and has one spike of one frame.
std::chrono::sys_seconds PassStart(int day, int pass) {
  // For example, day 2, pass 1 gives 24 × 2 + 6 + 12 = 66 hours after kFirstDay, which is 18:00 on
  // the third day.
  return kFirstDay + hours(24 * day + 6 + 12 * pass);
}

// Adds the archive content, the chart accessors and the synthetic mouse and wheel input to the
// scratch-data-folder fixture.
class MissionChartTest : public MissionWindowTest {
 protected:
  // Adds the passes of days [firstDay, lastDay) to the default archive.
  void AddDays(int firstDay, int lastDay) {
    // The chunks and their receive times are kept in two parallel vectors, paired by index below.
    std::vector<Bytes> chunks;
    std::vector<std::chrono::sys_seconds> times;
    // Serials start at firstDay × 1000. AddDays(0, 3) uses 0–179, and a later AddDays(3, 5) starts
    // at 3000, clear of them.
    std::uint32_t serial = static_cast<std::uint32_t>(firstDay) * 1000;
    for (int day = firstDay; day < lastDay; ++day) {
      for (int pass = 0; pass < 2; ++pass) {
        for (int frame = 0; frame < kFramesPerPass; ++frame) {
          // Only one frame in the whole archive is the spike, whatever range of days is added.
          const bool spike = day == kSpikeDay && pass == 1 && frame == kSpikeFrame;
          const auto voltage = static_cast<std::uint16_t>(
              spike ? kSpikeVoltage : 7000 + 10 * day + frame + 5 * pass);
          chunks.push_back(
              FrameChunk::Long().SetU32(2, serial++).SetU16(kVoltagePosition, voltage).bytes());
          // Frames of a pass are kFrameSpacing seconds apart, starting exactly at the pass start.
          times.push_back(PassStart(day, pass) + seconds(kFrameSpacing * frame));
        }
      }
    }
    // Builds the archived frames after the loops, pairing chunks[i] with times[i].
    std::vector<ArchivedFrame> frames;
    for (std::size_t i = 0; i < chunks.size(); ++i) {
      frames.push_back({times[i], ArchivedFrameKind::Long, chunks[i]});
    }
    // Encodes the path for the local file system, as the archive opener takes a std::string path.
    const std::string path = QFile::encodeName(ArchivePath()).toStdString();
    // Creates the folder that ArchivePath names before the archive file inside it is opened.
    QDir().mkpath(dataHome.filePath("quorvane-decoder"));
    // Runs on the window's archive worker, so the test's writes are ordered with the window's own
    // reads of the same file.
    OnWorker([&] {
      OpenedArchive opened = OpenFrameArchive(path, ArchiveUse::Add);
      ASSERT_TRUE(opened.archive) << opened.failure;
      // All frames go in as one batch under a single source name.
      ASSERT_TRUE(opened.archive->AddBatch({"mission.kss", "JO62"}, frames).ok);
    });
  }
  // Dereferences missionWindow(), so it is only usable once the Mission window has been opened.
  ui::MissionChart& Chart() { return Mission().missionWindow()->chart(); }
  const ui::SeriesBandLayer& Bands() { return Chart().bands(); }

  // Runs `act` and waits until the chart has drawn an answer and the pass list is read.
  void AndWaitForChart(const std::function<void()>& act) {
    int shown = 0;
    ui::MissionWindow* mission = Mission().missionWindow();
    QMetaObject::Connection connection;
    // Connecting before `act` catches an answer given while `act` runs. When the window does not
    // exist yet, `act` must create it, so the connection is made only afterwards.
    if (mission) {
      connection =
          QObject::connect(&mission->chart(), &ui::MissionChart::answerShown, [&] { ++shown; });
    }
    act();
    if (!mission) {
      mission = Mission().missionWindow();
      connection =
          QObject::connect(&mission->chart(), &ui::MissionChart::answerShown, [&] { ++shown; });
    }
    EXPECT_TRUE(WaitFor([&] { return shown > 0; }));
    // The lambda holds a reference to the local `shown`, so the connection must not outlive this
    // call.
    QObject::disconnect(connection);
    // Answers asked for meanwhile (the plot's width settling) are drawn too.
    QCoreApplication::processEvents();
  }
  // Returns only after the chart has drawn once and the pass list has been read, so tests start
  // from a settled window.
  void OpenMissionWindow() {
    int listed = 0;
    // Connected before the trigger, so a passesListed emitted while the window opens is counted.
    const auto connection =
        QObject::connect(&Mission(), &ui::MissionCommands::passesListed, [&] { ++listed; });
    AndWaitForChart([&] { Trigger("ShowMissionWindow"); });
    EXPECT_TRUE(WaitFor([&] { return listed > 0; }));
    QObject::disconnect(connection);
  }

  // Where a time and value are drawn, in the chart's viewport.
  QPoint PointOf(double time, double value) {
    // XOf and YOf give chart-item coordinates. These are mapped to the scene and then to the view,
    // whose viewport receives the synthetic events.
    const QPointF inChart(Bands().XOf(time), Bands().YOf(value));
    return Chart().mapFromScene(Chart().chart()->mapToScene(inChart));
  }
  void Wheel(QPoint at, int notches) {
    // One notch is an angle delta of 120. A positive count zooms in, as the zoom test shows by
    // halving the range with one notch.
    QWheelEvent wheel(at, Chart().viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(Chart().viewport(), &wheel);
  }
  void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    // A release reports no buttons held. A press or double-click reports the given button as held,
    // and a move with Qt::NoButton reports none.
    QMouseEvent event(type, at, Chart().viewport()->mapToGlobal(at), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
    QCoreApplication::sendEvent(Chart().viewport(), &event);
  }
  // A single press–move–release sequence is enough to mark a band on the plot.
  void DragBand(QPoint from, QPoint to) {
    Mouse(QEvent::MouseButtonPress, from);
    Mouse(QEvent::MouseMove, to, Qt::NoButton);
    Mouse(QEvent::MouseButtonRelease, to);
  }
  // The vertical middle of the plot area keeps every synthetic event inside the plot, whatever the
  // values drawn.
  double PlotMiddleY() { return Chart().chart()->plotArea().center().y(); }
  // Returns the first row whose inclusive [start, end] holds `time`, or rows.size() when none
  // does. Callers check the result with ASSERT_LT before indexing.
  std::size_t RowHolding(std::chrono::sys_seconds time) {
    const auto& rows = Bands().rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].start <= time && time <= rows[i].end) return i;
    }
    return rows.size();
  }
};

TEST_F(MissionChartTest, TheWholeArchiveIsDrawnWithTheSpikeInItsBand) {
  // Forty days, two passes a day, thirty frames a pass: 2400 frames in all.
  AddDays(0, kDays);
  OpenMissionWindow();
  ui::MissionChart& chart = Chart();
  // With nothing chosen before, the chart shows long:Battery Voltage alone.
  ASSERT_EQ(chart.channels(), std::vector<int>{*FindChannelByName("long:Battery Voltage")});
  EXPECT_FALSE(chart.zoomed());
  ASSERT_TRUE(chart.wholeRange());
  EXPECT_DOUBLE_EQ(chart.wholeRange()->first, Seconds(PassStart(0, 0)));
  // The whole range ends one second after the last frame, which is day 39, pass 1, at 580 s past
  // 18:00.
  EXPECT_DOUBLE_EQ(chart.wholeRange()->second,
                   Seconds(PassStart(kDays - 1, 1)) + kFrameSpacing * (kFramesPerPass - 1) + 1);

  // Buckets, at most one per pixel column, over the whole archive; every frame counted.
  const auto& rows = Bands().rows();
  ASSERT_FALSE(Bands().perFrame());
  // Eighty passes yield more than forty rows, so the view is bucketed rather than per frame.
  ASSERT_GT(rows.size(), 40U);
  EXPECT_LE(static_cast<double>(rows.size()), chart.chart()->plotArea().width());
  long long frames = 0;
  for (const SeriesRow& row : rows) frames += row.channels.at(0).count;
  // Summing the counts proves no frame is lost or counted twice: 2 × 40 × 30 = 2400.
  EXPECT_EQ(frames, 2LL * kDays * kFramesPerPass);

  // The spike is the maximum of its bucket, a bucket of many frames whose mean stays low.
  const auto spikeTime = PassStart(kSpikeDay, 1) + seconds(kFrameSpacing * kSpikeFrame);
  const std::size_t spikeRow = RowHolding(spikeTime);
  ASSERT_LT(spikeRow, rows.size());
  const SeriesFigures& spike = rows[spikeRow].channels[0];
  // The spike shares its bucket with other frames, so only the maximum shows it.
  EXPECT_GT(spike.count, 1);
  double othersMax = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i != spikeRow) othersMax = std::max(othersMax, rows[i].channels[0].max);
  }
  EXPECT_GT(spike.max, 3 * othersMax);
  // A two-frame bucket would have a mean near (30000 + 7400) / 2 = 18700, above 2 × 7424. This
  // check therefore also needs a bucket of several frames.
  EXPECT_LT(spike.mean, 2 * othersMax);
  // The value axis must reach up to the spike, or its column would be clipped.
  EXPECT_LE(spike.max, chart.valueAxis()->max());

  // On screen: the band's column reaches up to the spike, its neighbours stay white there.
  const QImage image = chart.grab().toImage();
  // The row covers whole seconds from start to end inclusive, so its midpoint is (start + end + 1)
  // / 2.
  const double middle = (Seconds(rows[spikeRow].start) + Seconds(rows[spikeRow].end) + 1) / 2;
  // Image y grows downward, so 2 px below the spike's top lies inside the coloured column.
  const QPoint top = PointOf(middle, spike.max) + QPoint(0, 2);
  // Background is sampled 30 px to the right, at twice the highest ordinary value, where only the
  // spike's bucket could reach.
  const QColor background = image.pixelColor(PointOf(middle, othersMax * 2) + QPoint(30, 0));
  // The bucket's column is a pixel or two wide: one of them, rounded either way, is coloured.
  bool coloured = false;
  // Samples five columns, from 2 px left to 2 px right, since the column's exact pixel depends on
  // rounding.
  for (int dx = -2; dx <= 2; ++dx) coloured |= image.pixelColor(top + QPoint(dx, 0)) != background;
  EXPECT_TRUE(coloured);
  EXPECT_EQ(image.pixelColor(top + QPoint(30, 0)), background);
  // Time labels of the whole mission name months or days.
  EXPECT_FALSE(chart.timeAxis()->categoriesLabels().isEmpty());
  EXPECT_TRUE(chart.timeAxis()->categoriesLabels().first().startsWith("2026-"));
}

TEST_F(MissionChartTest, ZoomRefetchesDownToSingleFramesAndDoubleClickShowsAll) {
  AddDays(0, kDays);
  OpenMissionWindow();
  ui::MissionChart& chart = Chart();
  const auto whole = *chart.wholeRange();
  const double plotY = PlotMiddleY();

  // A wheel notch halves the time in view around the pointer, with buckets fetched for it.
  const double at = Seconds(PassStart(10, 0));
  // Wheels over the x of day 10's first pass, at the plot's middle height, and waits for the
  // refetched buckets.
  AndWaitForChart([&] { Wheel(QPoint(PointOf(at, 0).x(), plotY), 1); });
  ASSERT_TRUE(chart.zoomed());
  const auto [first, last] = chart.visibleRange();
  // The visible span must be half of the whole range, within one second.
  EXPECT_NEAR(last - first, (whole.second - whole.first) / 2, 1);
  EXPECT_LT(first, at);
  EXPECT_GT(last, at);
  ASSERT_FALSE(Bands().rows().empty());
  EXPECT_FALSE(Bands().perFrame());
  // Fetched buckets may reach up to a day, 86400 s, beyond each edge of the view.
  EXPECT_GE(Seconds(Bands().rows().front().start) + 1, first - 3600 * 24);
  EXPECT_LE(Seconds(Bands().rows().back().end), last + 3600 * 24);

  // A band over one day's two passes: their single frames, each pass joined, 12 h not.
  const double from = Seconds(PassStart(10, 0) - hours(1));
  const double to = Seconds(PassStart(10, 1) + hours(1));
  AndWaitForChart(
      [&] { DragBand(QPoint(PointOf(from, 0).x(), plotY), QPoint(PointOf(to, 0).x(), plotY)); });
  EXPECT_NEAR(chart.visibleRange().first, from, 3600);
  EXPECT_NEAR(chart.visibleRange().second, to, 3600);
  ASSERT_TRUE(Bands().perFrame());
  // 60 rows means each row is one frame of the two passes.
  EXPECT_EQ(Bands().rows().size(), 2U * kFramesPerPass);
  const std::vector<SeriesRun> runs = SplitSeriesAtGaps(Bands().rows(), 0);
  // Frames 20 s apart stay in one run, while the 12 h between passes splits them into two runs.
  ASSERT_EQ(runs.size(), 2U);
  EXPECT_EQ(runs[0].end - runs[0].begin, static_cast<std::size_t>(kFramesPerPass));

  // A double-click between the passes, away from any frame: the whole archive again.
  const double noon = Seconds(PassStart(10, 0) + hours(6));
  AndWaitForChart([&] { Mouse(QEvent::MouseButtonDblClick, QPoint(PointOf(noon, 0).x(), plotY)); });
  EXPECT_FALSE(chart.zoomed());
  // Exact equality: the reset restores the stored whole range itself, not a recomputed one.
  EXPECT_EQ(chart.visibleRange(), whole);
  EXPECT_FALSE(Bands().perFrame());
}

TEST_F(MissionChartTest, HoverNamesTheBucketOrTheFrame) {
  AddDays(0, kDays);
  OpenMissionWindow();
  ui::MissionChart& chart = Chart();
  const std::vector<std::string> names = {"long:Battery Voltage"};
  // The hover helper is found as a child object of the chart.
  auto* hover = chart.findChild<ui::MissionChartHover*>();
  ASSERT_NE(hover, nullptr);

  const auto spikeTime = PassStart(kSpikeDay, 1) + seconds(kFrameSpacing * kSpikeFrame);
  const SeriesRow bucket = Bands().rows()[RowHolding(spikeTime)];
  // Only the x picks the bucket; the middle height is not on the band, yet the text names it.
  const QPoint overBucket(PointOf(Seconds(spikeTime), 0).x(), PlotMiddleY());
  const QString bucketText = hover->TextAt(overBucket);
  EXPECT_EQ(bucketText.toStdString(), SeriesRowText(bucket, false, names));
  EXPECT_TRUE(bucketText.contains(" frames")) << bucketText.toStdString();
  // A real mouse move shows the same text in the tooltip.
  Mouse(QEvent::MouseMove, overBucket, Qt::NoButton);
  EXPECT_EQ(QToolTip::text(), bucketText);

  // A 1200 s view from 06:00 of day 3 holds that pass's 580 s of frames and no other pass.
  chart.SetVisibleRange(Seconds(PassStart(3, 0)), Seconds(PassStart(3, 0)) + 1200);
  // The range change refetches asynchronously, so this waits for single-frame rows.
  ASSERT_TRUE(WaitFor([&] { return Bands().perFrame(); }));
  // Frame 4 lies 4 × 20 = 80 s after 06:00, the 06:01:20 in the expected text.
  const auto frameTime = PassStart(3, 0) + seconds(kFrameSpacing * 4);
  EXPECT_EQ(hover->TextAt(QPoint(PointOf(Seconds(frameTime), 0).x(), PlotMiddleY())),
            "2026-03-04 06:01:20\nlong:Battery Voltage: " +
                QString::number(Bands().rows()[4].channels[0].mean, 'f', 2));
  // Off the plot there is nothing to tell.
  EXPECT_TRUE(hover->TextAt(QPoint(1, 1)).isEmpty());
}

TEST_F(MissionChartTest, DoubleClickOnAFrameLoadsItsPass) {
  AddDays(0, 5);
  OpenMissionWindow();
  ui::MissionChart& chart = Chart();
  // From 60 s before to 900 s after day 2's second pass, the view holds only that pass's 30
  // frames.
  chart.SetVisibleRange(Seconds(PassStart(2, 1)) - 60, Seconds(PassStart(2, 1)) + 900);
  ASSERT_TRUE(WaitFor([&] { return Bands().perFrame() && Bands().rows().size() == 30U; }));
  const SeriesRow& frame = Bands().rows()[7];
  int loaded = 0;
  QObject::connect(&Mission(), &ui::MissionCommands::passesLoaded, [&] { ++loaded; });
  // Double-clicks exactly on the drawn point of frame 7, at its time and value.
  Mouse(QEvent::MouseButtonDblClick, PointOf(Seconds(frame.start), frame.channels[0].mean));
  ASSERT_TRUE(WaitFor([&] { return loaded > 0; }));
  // Loading that pass brings back exactly its 30 long records, with no error messages.
  EXPECT_EQ(RecordCount(window->state(), FrameKind::Long), kFramesPerPass);
  EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
  // The loaded batch's input is named after the pass's start time.
  EXPECT_EQ(QFileInfo(QString::fromStdString(window->batch().InputPath())).fileName(),
            "pass-20260303-180000");
}

TEST_F(MissionChartTest, FramesAddedExtendTheChart) {
  AddDays(0, 3);
  OpenMissionWindow();
  const double before = Chart().wholeRange()->second;
  // What live reception does after each commit.
  AndWaitForChart([&] {
    // Writes two more days on the worker, then tells the window, the order live reception follows.
    AddDays(3, 5);
    window->missionArchive().NoteFramesAdded();
  });
  // Two added days move the end by about 48 h, so more than 24 h is required.
  EXPECT_GT(Chart().wholeRange()->second, before + 24 * 3600);
  // An unzoomed chart follows the grown whole range.
  EXPECT_EQ(Chart().visibleRange(), *Chart().wholeRange());
}

TEST_F(MissionChartTest, ChannelsAndSizeAreRemembered) {
  AddDays(0, 2);
  OpenMissionWindow();
  ui::ChannelPicker& picker = Mission().missionWindow()->channelPicker();
  const std::vector<std::string> wanted = {"long:Battery Voltage", "long:Curr UHF",
                                           "short:Battery Voltage"};
  // Starts at 1 because the first channel is already shown by default. Each check waits for the
  // redraw.
  for (std::size_t i = 1; i < wanted.size(); ++i) {
    AndWaitForChart(
        [&] { picker.item(*FindChannelByName(wanted[i]))->setCheckState(Qt::Checked); });
  }
  std::vector<int> channels;
  for (const std::string& name : wanted) channels.push_back(*FindChannelByName(name));
  // A fourth is refused: the chart shows three.
  int fourth = 0;
  while (std::find(channels.begin(), channels.end(), fourth) != channels.end()) ++fourth;
  picker.item(fourth)->setCheckState(Qt::Checked);
  // The picker unchecks it again, keeping the chart at three channels.
  EXPECT_EQ(picker.item(fourth)->checkState(), Qt::Unchecked);
  EXPECT_EQ(Chart().channels(), channels);
  // Drawn, the chart asks for nothing more: its axis labels moving the plot by a few pixels
  // are no reason to read the archive again.
  int asked = 0;
  QObject::connect(&Chart(), &ui::MissionChart::rangeChanged, [&] { ++asked; });
  // Twenty rounds of event processing give layout changes time to ask for a range.
  for (int round = 0; round < 20; ++round) QCoreApplication::processEvents();
  EXPECT_EQ(asked, 0);
  ASSERT_FALSE(Bands().rows().empty());
  // Each fetched row carries figures for all three channels.
  EXPECT_EQ(Bands().rows().front().channels.size(), 3U);
  Mission().missionWindow()->resize(1000, 700);
  QCoreApplication::processEvents();
  // The size is read after events run, as the window may not take exactly 1000 × 700.
  const QSize size = Mission().missionWindow()->size();
  Mission().missionWindow()->close();

  // A new main window must read back the size and channels the closed one stored.
  CreateWindow();
  OpenMissionWindow();
  EXPECT_EQ(Mission().missionWindow()->size(), size);
  EXPECT_EQ(Chart().channels(), channels);
  EXPECT_EQ(Mission().missionWindow()->channelPicker().Chosen(), channels);
}

TEST_F(MissionChartTest, TheChartIsSavedAsPngAndSvgAndCopied) {
  AddDays(0, 3);
  OpenMissionWindow();
  ui::ChartExport& chartExport = Mission().missionWindow()->chartExport();
  // Each case names an export action, its file name, and the bytes the saved file must begin with:
  // the PNG signature or an XML declaration.
  const struct {
    QAction* action;
    const char* file;
    QByteArray start;
  } cases[] = {{chartExport.savePngAction(), "mission.png", "\x89PNG"},
               {chartExport.saveSvgAction(), "mission.svg", "<?xml"}};
  for (const auto& wanted : cases) {
    // The file lands at savePath, which is read after the trigger, so each case gets its own file.
    savePath = captures.filePath(wanted.file);
    wanted.action->trigger();
    QFile saved(savePath);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << wanted.file;
    const QByteArray bytes = saved.readAll();
    EXPECT_TRUE(bytes.startsWith(wanted.start)) << wanted.file;
    // Over 1000 bytes rules out an empty or header-only file.
    EXPECT_GT(bytes.size(), 1000) << wanted.file;
  }
  QImage picture(captures.filePath("mission.png"));
  // The PNG is in device pixels: viewport size times the device pixel ratio.
  EXPECT_EQ(picture.size(), Chart().viewport()->size() * Chart().devicePixelRatio());
  EXPECT_TRUE(messages.isEmpty());

  // "Copy chart" puts the same picture on the clipboard.
  QGuiApplication::clipboard()->clear();
  chartExport.copyAction()->trigger();
  const QImage copied = QGuiApplication::clipboard()->image();
  EXPECT_EQ(copied.size(), picture.size());
  // Both are converted to one pixel format, so only pixels are compared, not how each image stores
  // them.
  EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32),
            picture.convertToFormat(QImage::Format_RGB32));
}

}  // namespace
}  // namespace quorvane::testing
