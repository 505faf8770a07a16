// Selecting a channel and stepping through the records: frame caption, backgrounds, the
// record counter and the texts of the value boxes and time labels.
#include <QGroupBox>
#include <QScrollBar>

#include "ui/window_fixture.h"

namespace quorvane::testing {
namespace {

class NavigationTest : public WindowTest {
 protected:
  // Starts a batch and fills the tables: record p of a table holds p in every channel of
  // its kind, an on-board time and a reception time that name the record.
  void FillTables(int shortCount, int longCount) {
    SharedState& state = window->state();
    StartBatch(state);
    // Tables grow as records arrive; these records arrive by hand.
    for (auto [table, count] :
         {std::pair{&state.ShortRecords, shortCount}, std::pair{&state.LongRecords, longCount}}) {
      if (table->size() < static_cast<std::size_t>(count)) table->resize(count);
    }
    for (int p = 1; p <= shortCount; ++p) Fill(state.ShortRecords[p - 1], 0, 10, p);
    for (int p = 1; p <= longCount; ++p) Fill(state.LongRecords[p - 1], 10, kChannelCount, p);
    state.ShortCount = shortCount;
    state.LongCount = longCount;
  }
  static void Fill(TelemetryRecord& record, int from, int to, int p) {
    for (int channel = from; channel < to; ++channel) record.Values[channel] = p;
    record.ObcTime = "2018/12/09 10:00:" + TwoDigits(p);
    record.RxTime = "2018-12-09 11:00:" + TwoDigits(p);
  }
  static std::string TwoDigits(int n) {
    return std::string(1, char('0' + n / 10 % 10)) + char('0' + n % 10);
  }
  QScrollBar* Scroll() const { return Find<QScrollBar>("HScroll1"); }
  void Select(int channel) { window->channels().Option1[channel]->click(); }
};

struct CaptionCase {
  int channel;
  const char* caption;
};

class FrameCaptionTest : public NavigationTest,
                         public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(FrameCaptionTest, FrameNamesTheSelectedChannelWithItsUnit) {
  Select(GetParam().channel);
  EXPECT_EQ(Find<QGroupBox>("Frame1")->title(), GetParam().caption);
}

INSTANTIATE_TEST_SUITE_P(
    Navigation, FrameCaptionTest,
    ::testing::Values(CaptionCase{2, "Position X (km)"}, CaptionCase{0, "Firmware Version"},
                      CaptionCase{47, "est Gyro Bias Yaw ( )"}, CaptionCase{50, "est Ang Rate Yaw"},
                      CaptionCase{9, "Battery Voltage (mV)"}),
    [](const auto& info) { return "Channel" + std::to_string(info.param.channel); });

TEST_F(NavigationTest, OnlyTheSelectedBoxKeepsItsBackgroundAndOnlyItsSelectorIsOn) {
  const QColor grey(240, 240, 240);
  const QColor white(255, 255, 255);
  const auto& grid = window->channels();
  Select(5);
  for (int channel = 0; channel < kChannelCount; ++channel) {
    EXPECT_EQ(grid.Text1[channel]->palette().color(QPalette::Base), channel == 5 ? grey : white)
        << channel;
  }
  Select(7);
  EXPECT_EQ(grid.Text1[5]->palette().color(QPalette::Base), white);
  EXPECT_EQ(grid.Text1[7]->palette().color(QPalette::Base), white);
  // Selectors on both tabs and off the window are switched off, not just those of one tab.
  Select(88);
  for (int channel = 0; channel < kChannelCount; ++channel) {
    EXPECT_EQ(grid.Option1[channel]->isChecked(), channel == 88) << channel;
  }
}

TEST_F(NavigationTest, CounterFollowsTheSelectedChannelsTable) {
  FillTables(57, 30);
  Select(10);
  EXPECT_EQ(Scroll()->maximum(), 30);
  EXPECT_EQ(Text("Text2"), "#1 / 30");
  Scroll()->setValue(3);
  EXPECT_EQ(Text("Text2"), "#3 / 30");
  Select(9);
  EXPECT_EQ(Scroll()->maximum(), 57);
  EXPECT_EQ(Text("Text2"), "#3 / 57");
  Scroll()->setValue(40);
  EXPECT_EQ(Text("Text2"), "#40 / 57");
  // Back to a long channel: the maximum drops below the position, which follows it.
  Select(12);
  EXPECT_EQ(Text("Text2"), "#30 / 30");
}

TEST_F(NavigationTest, DraggingTheThumbShowsTheRecordUnderIt) {
  FillTables(20, 20);
  Select(3);
  Scroll()->setSliderDown(true);
  Scroll()->setSliderPosition(7);
  EXPECT_EQ(Text("Text2"), "#7 / 20");
  EXPECT_EQ(ValueText(3), "7");
  Scroll()->setSliderDown(false);
}

TEST_F(NavigationTest, RecordValuesAndTimeLabels) {
  FillTables(5, 4);
  Select(2);
  Scroll()->setValue(3);
  EXPECT_EQ(ValueText(2), "3");
  EXPECT_EQ(ValueText(12), "3");
  EXPECT_EQ(ValueText(21), "True");
  EXPECT_EQ(Text("Label6"), "OBC Timestamp: 2018/12/09 10:00:03");
  EXPECT_EQ(Text("Label9"), "OBC Timestamp: 2018/12/09 10:00:03");
  // The long table's labels are written last.
  EXPECT_EQ(Text("Label3"), "time span: 2018-12-09 11:00:01 -> 2018-12-09 11:00:04");
  EXPECT_EQ(Text("Label10"), "RX Timestamp: 2018-12-09 11:00:03");
}

TEST_F(NavigationTest, StoredContentPastTheCountIsShown) {
  FillTables(50, 30);
  Select(5);
  Scroll()->setValue(40);
  EXPECT_EQ(Text("Text2"), "#40 / 50");
  EXPECT_EQ(ValueText(5), "40");
  // Long slot 40 was never written: zeros, False, and the texts of value 0.
  EXPECT_EQ(ValueText(12), "0");
  EXPECT_EQ(ValueText(21), "False");
  EXPECT_EQ(ValueText(60), "ECL");
  EXPECT_EQ(ValueText(61), "NOT");
  EXPECT_EQ(ValueText(66), "INIT");
  EXPECT_EQ(Text("Label9"), "OBC Timestamp: ");
  EXPECT_EQ(Text("Label10"), "RX Timestamp: ");
  EXPECT_EQ(Text("Label3"), "time span: 2018-12-09 11:00:01 -> 2018-12-09 11:00:30");
}

TEST_F(NavigationTest, UnlistedEnumeratedValueKeepsTheBoxText) {
  FillTables(2, 0);
  SharedState& state = window->state();
  state.ShortRecords[0].Values[8] = 2;
  state.ShortRecords[0].Values[1] = 255;
  state.ShortRecords[1].Values[8] = 5;
  state.ShortRecords[1].Values[1] = 2;
  Select(5);
  EXPECT_EQ(ValueText(8), "SAFE");
  EXPECT_EQ(ValueText(1), "N/A");
  Scroll()->setValue(2);
  EXPECT_EQ(ValueText(8), "SAFE");
  EXPECT_EQ(ValueText(1), "N/A");
}

TEST_F(NavigationTest, SelectionBeforeAnyCaptureLeavesTheCountEmpty) {
  Select(3);
  EXPECT_EQ(Text("Text2"), "#1 / ");
  EXPECT_TRUE(ValueText(3).isEmpty());
  EXPECT_TRUE(Text("Label3").isEmpty());
}

TEST_F(NavigationTest, EmptyTableShowsNoStaleRecord) {
  // An earlier batch left records in both tables; the new batch has short records only.
  FillTables(10, 10);
  FillTables(3, 0);
  Select(12);
  EXPECT_EQ(Text("Text2"), "#1 / 0");
  EXPECT_TRUE(ValueText(12).isEmpty());
  EXPECT_TRUE(ValueText(60).isEmpty());
  EXPECT_TRUE(Text("Label9").isEmpty());
  EXPECT_EQ(ValueText(2), "1");
  EXPECT_EQ(Text("Label3"), "time span: 2018-12-09 11:00:01 -> 2018-12-09 11:00:03");
}

TEST_F(NavigationTest, PositionBeyondTheTablesShowsNoRecord) {
  FillTables(5, 5);
  // The selector let go at position 1 again shows what the tables hold there now.
  Scroll()->setValue(2);
  Scroll()->setValue(1);
  ASSERT_EQ(ValueText(0), "1");
  Scroll()->setValue(1001);  // still allowed: no channel has set the maximum yet
  EXPECT_EQ(Text("Text2"), "#1001 / 5");
  EXPECT_TRUE(ValueText(0).isEmpty());
  EXPECT_TRUE(ValueText(20).isEmpty());
  EXPECT_TRUE(Text("Label3").isEmpty());
  EXPECT_TRUE(Text("Label6").isEmpty());
}

}  // namespace
}  // namespace quorvane::testing
