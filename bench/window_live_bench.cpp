// A flood from a TNC into the window: a test TNC on the loopback interface (its own thread)
// sends 10,000 frames a second for 10 seconds, a short and a long frame after each time tag in
// turn. Reports the longest wait of a 10 ms timer in the window's event loop, the frames the
// window counted against those sent, and the peak memory. Runs offscreen.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "support/frame_builder.h"
#include "ui/commands/capture_file_dialog.h"
#include "ui/main_window.h"

namespace {

using quorvane::testing::Bytes;

constexpr int kFramesPerSecond = 10000;
constexpr int kSeconds = 10;
constexpr int kFramesPerTick = 100;  // sent every 10 ms

class NoDialog : public quorvane::ui::CaptureFileDialog {
 public:
  QStringList ChooseCaptureFiles(QWidget*) override { return {}; }
};

class Answer : public quorvane::ui::ReceiveSettingsChooser {
 public:
  explicit Answer(quorvane::ui::ReceiveSettings answer) : answer_(std::move(answer)) {}
  std::optional<quorvane::ui::ReceiveSettings> ChooseReceiveSettings(
      QWidget*, const quorvane::ui::ReceiveSettings&) override {
    return answer_;
  }

 private:
  quorvane::ui::ReceiveSettings answer_;
};

// One tick's bytes: frames with a text time tag before each.
Bytes TickBytes() {
  Bytes bytes;
  for (int k = 0; k < kFramesPerTick; ++k) {
    const Bytes frame = k % 2 == 0 ? quorvane::testing::FrameChunk::Short().bytes()
                                   : quorvane::testing::FrameChunk::Long().bytes();
    for (const Bytes& chunk : {quorvane::testing::TextTimeTag("2018-12-09 14:00:00"), frame}) {
      const Bytes encoded = quorvane::testing::KissEncode(chunk);
      bytes.insert(bytes.end(), encoded.begin(), encoded.end());
    }
  }
  return bytes;
}

// Listens on 127.0.0.1, takes one connection and sends the ticks at their pace.
class FloodingTnc {
 public:
  FloodingTnc() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 1);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~FloodingTnc() {
    thread_.join();
    ::close(listener_);
  }
  quint16 port() const { return port_; }
  bool done() const { return done_; }

 private:
  void Serve() {
    const int peer = ::accept(listener_, nullptr, nullptr);
    const Bytes tick = TickBytes();
    auto next = std::chrono::steady_clock::now();
    for (int k = 0; k < kSeconds * kFramesPerSecond / kFramesPerTick; ++k) {
      std::size_t sent = 0;
      while (sent < tick.size()) {
        const ssize_t n = ::send(peer, tick.data() + sent, tick.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
      }
      next += std::chrono::milliseconds(10);
      std::this_thread::sleep_until(next);  // the pace of the flood, not a wait for a result
    }
    done_ = true;
    ::close(peer);
  }

  int listener_ = -1;
  quint16 port_ = 0;
  std::thread thread_;
  std::atomic<bool> done_{false};
};

long long FramesInStatus(const QString& status) {
  const auto match = QRegularExpression(", (\\d+) frames").match(status);
  return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

void BM_FloodFromTnc(benchmark::State& state) {
  for (auto _ : state) {
    QTemporaryDir folder;
    // The received frames go into a scratch mission archive, not the user's.
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder.path()));
    FloodingTnc tnc;
    quorvane::ui::WindowSeams seams;
    seams.programDirectory = folder.path();
    seams.showMessage = [](QWidget*, const quorvane::ui::MessageBoxRequest&) {};
    seams.fileDialog = std::make_shared<NoDialog>();
    seams.receiveDialog = std::make_shared<Answer>(
        quorvane::ui::ReceiveSettings{"127.0.0.1", tnc.port(), folder.path()});
    seams.settingsFile = folder.filePath("settings.ini");
    quorvane::ui::MainWindow window(std::move(seams));
    window.show();
    auto* status = window.findChild<QLineEdit*>("Text4");

    QElapsedTimer sinceTick;
    qint64 longest = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
      longest = std::max(longest, sinceTick.nsecsElapsed());
      sinceTick.restart();
    });
    long long counted = 0;
    QObject::connect(status, &QLineEdit::textChanged, [&](const QString& text) {
      counted = std::max(counted, FramesInStatus(text));
    });
    window.findChild<QAction*>("ReceiveFromTnc")->trigger();
    ticker.start(10);
    sinceTick.start();
    constexpr long long kSent = static_cast<long long>(kFramesPerSecond) * kSeconds;
    QElapsedTimer total;
    total.start();
    // The link closes after the last tick; the window then tries again, which is fine.
    while (counted < kSent && total.elapsed() < 30000) {
      QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    state.counters["longest_gap_ms"] = static_cast<double>(longest) / 1e6;
    state.counters["frames_sent"] = static_cast<double>(kSent);
    state.counters["frames_counted"] = static_cast<double>(counted);
    state.counters["seconds_to_last"] = static_cast<double>(total.elapsed()) / 1000.0;
    window.findChild<QAction*>("StopReceiving")->trigger();
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_FloodFromTnc)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
