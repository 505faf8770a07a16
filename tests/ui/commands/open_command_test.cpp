// "Open KISS File": the batch from the dialog, sorted, the cancel and overflow rules, and a
// batch that stops on a file it cannot read.
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "ui/capture_fixtures.h"
#include "ui/commands/file_choice.h"
#include "ui/window_fixture.h"

namespace quorvane::testing {
namespace {

class OpenCommandTest : public WindowTest {
 protected:
  QStringList Listed() const {
    QStringList items;
    auto* list = Find<QListWidget>("List3");
    for (int row = 0; row < list->count(); ++row) items.append(list->item(row)->text());
    return items;
  }
  int ShortCount() const { return RecordCount(window->state(), FrameKind::Short); }
  int LongCount() const { return RecordCount(window->state(), FrameKind::Long); }
};

TEST_F(OpenCommandTest, OneFileIsListedLoadedOnceAndShown) {
  const QString path = WriteCapture(captures, "pass.kss", SmallCapture(3, 2));
  OpenThroughDialog({path});

  EXPECT_EQ(Listed(), QStringList({path}));
  EXPECT_EQ(ShortCount(), 3);
  EXPECT_EQ(LongCount(), 2);
  EXPECT_EQ(window->batch().InputPath(), path.toStdString());
  EXPECT_EQ(Text("Text4"), path);
  EXPECT_TRUE(messages.isEmpty());
  // The hand-over selects Velocity X: its selector is on and the counter counts short records.
  EXPECT_TRUE(window->channels().Option1[5]->isChecked());
  EXPECT_EQ(window->batch().SelectedChannel(), 5);
  EXPECT_EQ(Text("Text2"), "#1 / 3");
  EXPECT_EQ(ValueText(5), "1");
  EXPECT_EQ(ValueText(13), "1");
  // One dump line per frame, time tags are not dumped.
  EXPECT_EQ(Find<QPlainTextEdit>("Text5")->document()->blockCount(), 5);
}

TEST_F(OpenCommandTest, FilesChosenInAnyOrderLoadInSortedOrder) {
  const QString a = WriteCapture(captures, "a pass.kss", SmallCapture(1, 0, 0, 11));
  const QString b = WriteCapture(captures, "b.pass.kss", SmallCapture(2, 0, 10, 22));
  const QString c = WriteCapture(captures, "c.kss", SmallCapture(1, 1, 20, 33));
  OpenThroughDialog({c, a, b});

  EXPECT_EQ(Listed(), QStringList({a, b, c}));
  EXPECT_EQ(ShortCount(), 4);
  EXPECT_EQ(LongCount(), 1);
  EXPECT_EQ(window->batch().InputPath(), c.toStdString());
  // Firmware versions mark the files: records follow the sorted order.
  const int expectedFirmware[] = {11, 22, 22, 33};
  for (int position = 1; position <= 4; ++position) {
    EXPECT_EQ(RecordAt(window->state(), FrameKind::Short, position)->Values[0],
              expectedFirmware[position - 1]);
  }
}

TEST_F(OpenCommandTest, CancelLoadsThePreviousChoiceAgainWithoutDoubling) {
  const QString path = WriteCapture(captures, "pass.kss", SmallCapture(4, 3));
  OpenThroughDialog({path});
  Trigger("MenuFileOpen");  // the dialog is cancelled

  EXPECT_EQ(dialog->timesShown, 2);
  EXPECT_EQ(Listed(), QStringList({path}));
  EXPECT_EQ(ShortCount(), 4);
  EXPECT_EQ(LongCount(), 3);
  EXPECT_EQ(Text("Text2"), "#1 / 4");
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(OpenCommandTest, CancelAtFirstUseLoadsNothing) {
  Trigger("MenuFileOpen");

  EXPECT_EQ(dialog->timesShown, 1);
  ASSERT_TRUE(window->state().ShortCount.has_value());
  EXPECT_EQ(*window->state().ShortCount, 0);
  EXPECT_EQ(LongCount(), 0);
  EXPECT_TRUE(Listed().isEmpty());
  EXPECT_TRUE(window->batch().InputPath().empty());
  EXPECT_TRUE(messages.isEmpty());
  for (int channel = 0; channel < kChannelCount; ++channel)
    EXPECT_TRUE(ValueText(channel).isEmpty());
}

TEST_F(OpenCommandTest, OpeningAgainEmptiesTheValueBoxesBeforeTheDialog) {
  const QString path = WriteCapture(captures, "pass.kss", SmallCapture(1, 1));
  OpenThroughDialog({path});
  ASSERT_FALSE(ValueText(5).isEmpty());
  dialog->answers.push_back(QStringList(QStringList() << QString(3000, 'x')));
  Trigger("MenuFileOpen");  // overflows: nothing loads after the reset
  EXPECT_TRUE(ValueText(5).isEmpty());
  EXPECT_EQ(ShortCount(), 0);
}

TEST_F(OpenCommandTest, TooManyFilesShowTheMessageAndLoadNothing) {
  const QString first = WriteCapture(captures, "first.kss", SmallCapture(2, 0));
  OpenThroughDialog({first});
  // 100 names of 40 characters: far beyond the 2048 characters of the dialog's buffer.
  QStringList many;
  for (int k = 0; k < 100; ++k) {
    many.append(captures.filePath(
        QString("capture-with-a-rather-long-name-%1.kss").arg(k, 3, 10, QChar('0'))));
  }
  OpenThroughDialog(many);

  EXPECT_EQ(messages, QStringList({"Es wurden zu viele Dateien ausgewählt!"}));
  // The batch was emptied before the dialog: no capture is listed beside the empty tables.
  EXPECT_TRUE(Listed().isEmpty());
  EXPECT_EQ(ShortCount(), 0);
}

TEST_F(OpenCommandTest, ChoiceJustInsideTheBufferLoads) {
  // One file whose path and NUL take exactly 2048 characters is accepted.
  const QString path = WriteCapture(captures, "p.kss", SmallCapture(1, 0));
  const QString padded = path.left(path.lastIndexOf('/')) + QString(2047 - path.size(), '/') +
                         path.mid(path.lastIndexOf('/'));
  ASSERT_EQ(padded.size(), 2047);
  OpenThroughDialog({padded});
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_EQ(ShortCount(), 1);
}

TEST_F(OpenCommandTest, UnreadableFileEndsTheBatchWithAMessage) {
  const QString a = WriteCapture(captures, "a.kss", SmallCapture(2, 1));
  const QString missing = captures.filePath("b-missing.kss");
  const QString c = WriteCapture(captures, "c.kss", SmallCapture(5, 5));
  OpenThroughDialog({c, missing, a});

  EXPECT_EQ(ShortCount(), 2);
  EXPECT_EQ(LongCount(), 1);
  // The exports are named after the last capture read, not after the one that gave nothing.
  EXPECT_EQ(window->batch().InputPath(), a.toStdString());
  EXPECT_EQ(Text("Text4"), missing);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages.front().contains("b-missing.kss")) << messages.front().toStdString();
  EXPECT_EQ(Text("Text2"), "#1 / 2");
}

TEST_F(OpenCommandTest, FullTableEndsTheBatchWithAMessageAndShowsWhatWasLoaded) {
  const QString a = WriteCapture(captures, "a.kss", SmallCapture(999, 0));
  const QString b = WriteCapture(captures, "b.kss", SmallCapture(2, 0));
  const QString c = WriteCapture(captures, "c.kss", SmallCapture(1, 0));
  OpenThroughDialog({a, b, c});

  EXPECT_EQ(ShortCount(), 1000);
  EXPECT_EQ(window->batch().InputPath(), b.toStdString());
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages.front().contains("b.kss")) << messages.front().toStdString();
  EXPECT_EQ(Text("Text2"), "#1 / 1000");
}

TEST_F(OpenCommandTest, CommandLineCapturesLoadAsOneSortedBatch) {
  const QString b = WriteCapture(captures, "b.kss", SmallCapture(1, 0, 0, 2));
  const QString a = WriteCapture(captures, "a.kss", SmallCapture(1, 0, 5, 1));
  window->OpenCaptureFiles({b, a});
  EXPECT_EQ(Listed(), QStringList({a, b}));
  EXPECT_EQ(ShortCount(), 2);
  EXPECT_EQ(dialog->timesShown, 0);
}

struct ChoiceLengthCase {
  QStringList paths;
  qsizetype length;
};

class ChoiceLengthTest : public ::testing::TestWithParam<ChoiceLengthCase> {};

TEST_P(ChoiceLengthTest, MeasuresTheDialogsBufferText) {
  EXPECT_EQ(ui::ChoiceTextLength(GetParam().paths), GetParam().length);
}

// One file: its path and a NUL. Several: "/d", "a.kss", "bb.kss", each ended by a NUL.
INSTANTIATE_TEST_SUITE_P(OpenCommand, ChoiceLengthTest,
                         ::testing::Values(ChoiceLengthCase{{}, 0},
                                           ChoiceLengthCase{{"/d/a.kss"}, 9},
                                           ChoiceLengthCase{{"/d/a.kss", "/d/bb.kss"}, 16}),
                         [](const auto& info) {
                           return std::to_string(info.param.paths.size()) + "Files";
                         });

}  // namespace
}  // namespace quorvane::testing
