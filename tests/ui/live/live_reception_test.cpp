// Reception from a TNC in the window: a test TNC on the loopback interface sends captures in
// fragments, with garbage, drops and reconnects; the window's records, dump, status line and
// recording are checked, and the recording reopened gives what the live view showed.
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextBlock>
#include <functional>

#include "formats/csv_table.h"
#include "support/frame_builder.h"
#include "ui/capture_fixtures.h"
#include "ui/live/receive_dialog.h"
#include "ui/views/limit_box_colours.h"
#include "ui/window_fixture.h"

namespace quorvane::testing {
namespace {

Bytes Joined(std::initializer_list<Bytes> parts) {
  Bytes joined;
  for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

// A TNC serving KISS over TCP on the loopback interface: the test writes to the connection
// of the moment.
class TestTnc {
 public:
  TestTnc() {
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* next = server_.nextPendingConnection()) {
        peer_ = next;
        ++connections;
      }
    });
  }
  quint16 port() const { return server_.serverPort(); }
  bool WaitForConnection(int count) {
    return WaitFor([&] { return connections >= count; });
  }
  // Sends the bytes in pieces of `fragment` bytes, each written out before the next.
  void Send(const Bytes& bytes, std::size_t fragment) {
    for (std::size_t at = 0; at < bytes.size(); at += fragment) {
      const std::size_t size = std::min(fragment, bytes.size() - at);
      peer_->write(reinterpret_cast<const char*>(bytes.data() + at), static_cast<qint64>(size));
      peer_->flush();
      QCoreApplication::processEvents();
    }
  }
  void Close() {
    peer_->flush();
    peer_->disconnectFromHost();
  }
  int connections = 0;

 private:
  QTcpServer server_;
  QTcpSocket* peer_ = nullptr;
};

class LiveReceptionTest : public WindowTest {
 protected:
  // The fixture's window with the reception seams: a scripted dialog, scratch settings and a
  // short retry interval.
  void SetUp() override {
    receiveDialog = scriptedReceive;
    tncRetryInterval = std::chrono::milliseconds(100);
    WindowTest::SetUp();
    QObject::connect(Find<QLineEdit>("Text4"), &QLineEdit::textChanged,
                     [this](const QString& text) { statusTexts.append(text); });
  }
  // The window goes first: it reports its last status into statusTexts as it closes.
  void TearDown() override { window.reset(); }
  void StartReceiving(quint16 port) {
    scriptedReceive->answer = ui::ReceiveSettings{"127.0.0.1", port, recordings.path()};
    Trigger("ReceiveFromTnc");
  }
  int Count(FrameKind kind) const { return RecordCount(window->state(), kind); }
  QStringList DumpLines() const {
    QStringList lines;
    const QTextDocument* document = Find<QPlainTextEdit>("Text5")->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
      lines.append(block.text());
    return lines;
  }
  QString Address(const TestTnc& tnc) const { return QString("127.0.0.1:%1").arg(tnc.port()); }
  QString RecordingPath() const { return QString::fromStdString(window->batch().InputPath()); }

  // Stops reception and reopens the recording: the records, the CSV and the dump lines equal
  // what the live view had.
  void ExpectRecordingGivesTheSame() {
    Trigger("StopReceiving");
    const std::string liveCsv = BuildCsvTable(window->state(), '.');
    const int liveShort = Count(FrameKind::Short);
    const int liveLong = Count(FrameKind::Long);
    const QStringList liveDump = DumpLines();
    OpenThroughDialog({RecordingPath()});
    EXPECT_EQ(Count(FrameKind::Short), liveShort);
    EXPECT_EQ(Count(FrameKind::Long), liveLong);
    EXPECT_EQ(BuildCsvTable(window->state(), '.'), liveCsv);
    const QStringList reopenedDump = DumpLines().mid(liveDump.size());
    EXPECT_EQ(reopenedDump, liveDump) << "the dump of the reopened recording";
  }

  QTemporaryDir recordings;
  std::shared_ptr<ScriptedReceiveDialog> scriptedReceive =
      std::make_shared<ScriptedReceiveDialog>();
  QStringList statusTexts;
};

class FragmentTest : public LiveReceptionTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(FragmentTest, FramesInPiecesOfAnySizeGiveTheRecordsDumpAndRecording) {
  TestTnc tnc;
  StartReceiving(tnc.port());
  ASSERT_TRUE(tnc.WaitForConnection(1));
  // Idle flags, a garbage chunk between frames and frames without time tags.
  const Bytes untagged = Capture({FrameChunk::Short().bytes(), FrameChunk::Long().bytes()});
  const Bytes stream = Joined({Bytes{0xC0, 0xC0}, SmallCapture(3, 2), HexBytes("01 02 DB DC C0"),
                               Bytes(untagged.begin() + 1, untagged.end())});
  tnc.Send(stream, GetParam());

  ASSERT_TRUE(WaitFor([&] { return Count(FrameKind::Long) == 3; }));
  EXPECT_EQ(Count(FrameKind::Short), 4);
  // Five frames with tags, the garbage chunk, two frames without.
  EXPECT_TRUE(WaitFor([&] {
    return Text("Text4") == "receiving from " + Address(tnc) + ", 8 frames";
  })) << Text("Text4").toStdString();
  EXPECT_EQ(statusTexts.first(), "connecting to " + Address(tnc));
  EXPECT_TRUE(RecordingPath().contains(QRegularExpression("/rx-\\d{8}-\\d{6}\\.kss$")));
  EXPECT_EQ(Find<QListWidget>("List3")->item(0)->text(), RecordingPath());
  EXPECT_TRUE(messages.isEmpty());
  // The frames that came without a tag carry the receiving machine's time.
  const QString stamped =
      QString::fromStdString(RecordAt(window->state(), FrameKind::Short, 4)->RxTime);
  EXPECT_TRUE(stamped.contains(QRegularExpression("^20\\d\\d-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")))
      << stamped.toStdString();
  ExpectRecordingGivesTheSame();
}

INSTANTIATE_TEST_SUITE_P(LiveReception, FragmentTest,
                         ::testing::Values(1, 2, 3, 5, 97, 1000, 1 << 20), [](const auto& info) {
                           return "PiecesOf" + std::to_string(info.param) + "Bytes";
                         });

TEST_F(LiveReceptionTest, ACutFrameIsDroppedAndTheLinkIsTakenUpAgain) {
  TestTnc tnc;
  StartReceiving(tnc.port());
  ASSERT_TRUE(tnc.WaitForConnection(1));
  const Bytes frames = SmallCapture(2, 0);
  // The first record whole, the second cut in its middle by the peer closing.
  const std::size_t cut = frames.size() - 50;
  tnc.Send(Bytes(frames.begin(), frames.begin() + static_cast<long>(cut)), 1 << 20);
  tnc.Close();
  ASSERT_TRUE(WaitFor([&] { return statusTexts.contains("connection lost, retrying in 1 s"); }))
      << statusTexts.join('|').toStdString();
  ASSERT_TRUE(tnc.WaitForConnection(2));
  // The rest of the cut frame comes first on the new link; it must not complete the frame.
  tnc.Send(Joined({Bytes(frames.begin() + static_cast<long>(cut), frames.end()),
                   SmallCapture(1, 1, 40)}),
           7);

  ASSERT_TRUE(WaitFor([&] { return Count(FrameKind::Long) == 1; }));
  EXPECT_EQ(Count(FrameKind::Short), 2);
  EXPECT_EQ(RecordAt(window->state(), FrameKind::Short, 2)->RxTime, "2018-12-09 14:00:40");
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_TRUE(statusTexts.contains("connecting to " + Address(tnc)));
  EXPECT_TRUE(window->findChild<QAction*>("StopReceiving")->isEnabled());
  ExpectRecordingGivesTheSame();
}

TEST_F(LiveReceptionTest, RefusedPortIsAMessageAndNoRecordingIsLeft) {
  quint16 closedPort = 0;
  {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    closedPort = probe.serverPort();
  }
  StartReceiving(closedPort);
  ASSERT_TRUE(WaitFor([&] { return !messages.isEmpty(); }));
  EXPECT_TRUE(messages.front().contains(QString("127.0.0.1:%1").arg(closedPort)))
      << messages.front().toStdString();
  EXPECT_TRUE(messages.front().contains("refused", Qt::CaseInsensitive))
      << messages.front().toStdString();
  EXPECT_FALSE(window->findChild<QAction*>("StopReceiving")->isEnabled());
  EXPECT_TRUE(window->findChild<QAction*>("ReceiveFromTnc")->isEnabled());
  EXPECT_TRUE(QDir(recordings.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(LiveReceptionTest, FullTableStopsOnlyThatKind) {
  TestTnc tnc;
  StartReceiving(tnc.port());
  ASSERT_TRUE(tnc.WaitForConnection(1));
  const Bytes extra = SmallCapture(0, 1, 10);
  tnc.Send(Joined({SmallCapture(1001, 0), Bytes(extra.begin() + 1, extra.end())}), 1 << 16);

  ASSERT_TRUE(WaitFor([&] { return Count(FrameKind::Long) == 1; }));
  EXPECT_EQ(Count(FrameKind::Short), 1000);
  EXPECT_TRUE(WaitFor([&] {
    return Text("Text4").startsWith("receiving from " + Address(tnc) + ", 1002 frames");
  }));
  EXPECT_TRUE(Text("Text4").contains("short record table full")) << Text("Text4").toStdString();
  // The dump and the recording go on past the full table.
  EXPECT_TRUE(WaitFor([&] { return DumpLines().size() == 1002; })) << DumpLines().size();
  Trigger("StopReceiving");
  OpenThroughDialog({RecordingPath()});
  EXPECT_EQ(Count(FrameKind::Short), 1000);
  ASSERT_EQ(messages.size(), 1);  // the file batch ends at the 1001st short frame
}

TEST_F(LiveReceptionTest, ViewFollowsNewRecordsOnlyFromTheNewest) {
  TestTnc tnc;
  StartReceiving(tnc.port());
  ASSERT_TRUE(tnc.WaitForConnection(1));
  tnc.Send(SmallCapture(2, 0), 1 << 20);
  ASSERT_TRUE(WaitFor([&] { return Text("Text2") == "#2 / 2"; })) << Text("Text2").toStdString();
  EXPECT_EQ(ValueText(5), "2");
  EXPECT_EQ(Find<QScrollBar>("HScroll1")->maximum(), 2);

  Find<QScrollBar>("HScroll1")->setValue(1);
  const Bytes more = SmallCapture(2, 0, 10);
  tnc.Send(Bytes(more.begin() + 1, more.end()), 1 << 20);
  ASSERT_TRUE(WaitFor([&] { return Text("Text2") == "#1 / 4"; })) << Text("Text2").toStdString();
  EXPECT_EQ(ValueText(5), "1");
  EXPECT_EQ(Find<QScrollBar>("HScroll1")->maximum(), 4);
}

TEST_F(LiveReceptionTest, SettingsComeFromConfigThenFromTheLastReception) {
  QFile config(programDirectory.filePath("conf.ini"));
  ASSERT_TRUE(config.open(QIODevice::WriteOnly));
  config.write("TNC_HOST=tnc.example\r\nTNC_PORT=8100\r\nRECORD_PATH=/srv/Passes\r\n");
  config.close();
  scriptedReceive->answer.reset();  // the user cancels
  Trigger("ReceiveFromTnc");
  ASSERT_TRUE(scriptedReceive->offered);
  EXPECT_EQ(scriptedReceive->offered->host, "tnc.example");
  EXPECT_EQ(scriptedReceive->offered->port, 8100);
  EXPECT_EQ(scriptedReceive->offered->folder, "/srv/Passes");
  EXPECT_FALSE(window->findChild<QAction*>("StopReceiving")->isEnabled());

  TestTnc tnc;
  StartReceiving(tnc.port());
  ASSERT_TRUE(tnc.WaitForConnection(1));
  Trigger("StopReceiving");
  scriptedReceive->answer.reset();
  Trigger("ReceiveFromTnc");
  EXPECT_EQ(scriptedReceive->offered->host, "127.0.0.1");
  EXPECT_EQ(scriptedReceive->offered->port, tnc.port());
  EXPECT_EQ(scriptedReceive->offered->folder, recordings.path());
}

TEST_F(LiveReceptionTest, MenuOffersReceptionAfterOpening) {
  QStringList texts;
  for (QAction* action : window->findChild<QMenu*>("MnuFile")->actions())
    texts.append(action->text());
  EXPECT_EQ(texts.mid(0, 3),
            QStringList({"Open KISS File", "Receive from TNC...", "Stop receiving"}));
  EXPECT_FALSE(window->findChild<QAction*>("StopReceiving")->isEnabled());
}

// With a limits file beside conf.ini, frames raise alarms as they arrive.
class LiveAlarmsTest : public LiveReceptionTest {
 protected:
  void SetUp() override {
    QFile limits(programDirectory.filePath("limits.conf"));
    ASSERT_TRUE(limits.open(QIODevice::WriteOnly));
    limits.write("[default]\nlong:Position Y = red ..1.5\n");
    limits.close();
    LiveReceptionTest::SetUp();
  }
};

TEST_F(LiveAlarmsTest, FramesRaiseAlarmsAsTheyArrive) {
  TestTnc tnc;
  StartReceiving(tnc.port());
  ASSERT_TRUE(tnc.WaitForConnection(1));
  tnc.Send(SmallCapture(0, 1), 1 << 20);
  ASSERT_TRUE(WaitFor([&] { return Count(FrameKind::Long) == 1; }));
  EXPECT_FALSE(Text("Text4").contains("alarms"));
  // The second long frame holds a Position Y of 2 km.
  tnc.Send(SmallCapture(0, 2), 1 << 20);
  EXPECT_TRUE(WaitFor([&] {
    return Text("Text4").endsWith("1 red and 0 yellow alarms unacknowledged");
  })) << Text("Text4").toStdString();
  // The third long record, on screen, is the red one.
  window->channels().Option1[13]->click();
  Find<QScrollBar>("HScroll1")->setValue(3);
  EXPECT_EQ(window->channels().Text1[13]->palette().color(QPalette::Base), ui::kRedAlarmBackground);
  Trigger("StopReceiving");
}

}  // namespace
}  // namespace quorvane::testing
