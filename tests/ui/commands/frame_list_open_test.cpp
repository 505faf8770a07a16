// "Open KISS File" on a SatNOGS export: the frames load as from the capture of the same frames,
// and the status line says what the export left out.
#include <QPlainTextEdit>

#include "capture/capture_loader.h"
#include "support/frame_lists.h"
#include "support/whole_file_load.h"
#include "ui/capture_fixtures.h"
#include "ui/window_fixture.h"

namespace quorvane::testing {
namespace {

class FrameListOpenTest : public WindowTest {};

// The window's load of the CSV export is checked against a separate load of the same frames in
// capture form. That second load goes into its own SharedState, so the window's code never touches
// the state it is compared with.
TEST_F(FrameListOpenTest, ExportLoadsAsItsCaptureAndNotesWhatWasLeftOut) {
  const auto fixture = SmallSatnogsExport();
  const QString path = WriteCapture(captures, "frames.csv",
                                    Bytes(fixture.exportText.begin(), fixture.exportText.end()));
  OpenThroughDialog({path});
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_EQ(Text("Text4"), path + ": 1 duplicate frame, 1 unreadable line (first: line 5)");

  SharedState expected;
  // The reference state is started as a fresh batch before LoadWholeFile fills it, as the window
  // does before a load.
  StartBatch(expected);
  QStringList expectedDump;
  LoaderHooks hooks;
  hooks.onDumpLine = [&](std::string_view line) {
    // fromLatin1 turns each byte of a dump line into one character, so the joined lines can be
    // compared with the dump box text as they are.
    expectedDump.append(QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size())));
  };
  const auto capturePath = WriteCapture(captures, "frames.kss", fixture.capture);
  ASSERT_TRUE(testing::LoadWholeFile(expected, capturePath.toStdString(), hooks).ok());

  EXPECT_EQ(Find<QPlainTextEdit>("Text5")->toPlainText(), expectedDump.join(QLatin1Char('\n')));
  for (const FrameKind kind : {FrameKind::Short, FrameKind::Long}) {
    // The counts are asserted before positions are walked, so RecordAt never reads past the
    // shorter table. Positions run from 1 to the count.
    ASSERT_EQ(RecordCount(window->state(), kind), RecordCount(expected, kind));
    for (int position = 1; position <= RecordCount(expected, kind); ++position) {
      EXPECT_EQ(RecordAt(window->state(), kind, position)->RxTime,
                RecordAt(expected, kind, position)->RxTime);
      EXPECT_EQ(RecordAt(window->state(), kind, position)->Values,
                RecordAt(expected, kind, position)->Values);
    }
  }
}

}  // namespace
}  // namespace quorvane::testing
