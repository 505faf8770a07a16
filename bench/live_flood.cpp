// A flood from a test TNC into quorvane-decode --tnc: frames of the sample pass, each after its
// time tag, sent at a fixed rate (default 10,000 frames per second for 10 s) over loopback.
// Reports whether every frame arrived, how far the sender fell behind its schedule, how long
// the decoder took to catch up after the last frame, and the decoder's peak memory. Exits 1
// when a frame was lost or the peak memory passed the bound.
// usage: quorvane_live_flood [FRAMES_PER_SECOND] [SECONDS]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "capture/kiss_deframer.h"
#include "capture/kiss_encoder.h"
#include "capture/time_tag_stamper.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;

// 64 MiB expressed in KiB, the unit of ru_maxrss that it is compared with.
constexpr long kPeakMemoryBoundKiB = 64 * 1024;
constexpr auto kSlice = std::chrono::milliseconds(10);

// Each frame of the capture with the time tag before it, KISS-encoded: one unit of the flood.
struct FrameUnits : quorvane::ChunkSink {
  // Time-tag chunks stay in pending, so the next frame is appended after its tag and the two are
  // stored as one unit.
  void AcceptChunk(std::span<const std::uint8_t> chunk) override {
    quorvane::AppendKissFrame(chunk, pending);
    if (quorvane::IsTimeTagChunk(chunk)) return;
    units.push_back(std::move(pending));
    pending.clear();
  }
  void AcceptOversizedChunk(std::size_t) override {}
  Bytes pending;
  std::vector<Bytes> units;
};

bool SendAll(int fd, const Bytes& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL makes a closed peer return an error here instead of raising SIGPIPE. An error
    // or a zero-byte send ends the attempt.
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

std::uintmax_t FileSize(const fs::path& path) {
  std::error_code missing;
  // The error_code overload does not throw. A file that does not exist yet reads as size 0.
  const auto size = fs::file_size(path, missing);
  return missing ? 0 : size;
}

}  // namespace

int main(int argc, char** argv) {
  const long rate = argc > 1 ? std::atol(argv[1]) : 10000;
  const long seconds = argc > 2 ? std::atol(argv[2]) : 10;
  // framesPerSlice is rate / 100, so a rate below 100 would send nothing. Rates that are not
  // multiples of 100 are rounded down: 150 sends 1 frame per slice.
  if (rate < 100 || seconds < 1) {
    std::fprintf(stderr, "usage: quorvane_live_flood [FRAMES_PER_SECOND >= 100] [SECONDS]\n");
    return 2;
  }

  std::ifstream sampleFile(QUORVANE_SAMPLE_CAPTURE, std::ios::binary);
  const Bytes sample(std::istreambuf_iterator<char>(sampleFile), {});
  FrameUnits frames;
  quorvane::KissDeframer deframer(frames);
  deframer.Feed(sample);

  // Named with the process id so runs at the same time do not share files.
  const fs::path work = fs::temp_directory_path() / ("quorvane-flood-" + std::to_string(getpid()));
  fs::create_directories(work);
  const fs::path recording = work / "flood.kss";

  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The address's port is zero, so the kernel picks a free loopback port, and getsockname reads
  // the chosen port back.
  if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener, 1) != 0 ||
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    std::perror("loopback listener");
    return 1;
  }
  const std::string tnc = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));

  const pid_t decoder = ::fork();
  if (decoder == 0) {
    const std::string err = (work / "decoder.err").string();
    // The decoder's messages go to a file so its frame count can be searched for afterwards.
    if (!std::freopen(err.c_str(), "w", stderr)) ::_exit(127);
    ::execl(QUORVANE_DECODE_PATH, "quorvane-decode", "--tnc", tnc.c_str(), "--csv", "/dev/null",
            "--dump", "/dev/null", "--record-capture", recording.c_str(), nullptr);
    ::_exit(127);
  }
  pollfd incoming{listener, POLLIN, 0};
  // Waits up to 5 s for the decoder to connect.
  if (::poll(&incoming, 1, 5000) != 1) {
    std::fprintf(stderr, "the decoder did not connect\n");
    ::kill(decoder, SIGKILL);
    return 1;
  }
  const int link = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);

  const long framesPerSlice = rate * kSlice.count() / 1000;
  const long slices = seconds * 1000 / kSlice.count();
  std::uintmax_t bytesSent = 0;
  long framesSent = 0;
  std::size_t next = 0;
  Clock::duration worstLateness{};
  Bytes batch;
  const auto start = Clock::now();
  for (long slice = 0; slice < slices; ++slice) {
    // Deadlines are measured from the start, so lateness in one slice does not shift the later
    // ones.
    const auto due = start + slice * kSlice;
    std::this_thread::sleep_until(due);
    worstLateness = std::max(worstLateness, Clock::now() - due);
    batch.clear();
    for (long i = 0; i < framesPerSlice; ++i) {
      const Bytes& unit = frames.units[next];
      // Wraps around, so the sample's frames repeat for as long as the flood runs.
      next = (next + 1) % frames.units.size();
      batch.insert(batch.end(), unit.begin(), unit.end());
    }
    // A failed send stops the flood. framesSent then counts only the batches that were sent in
    // full.
    if (!SendAll(link, batch)) break;
    bytesSent += batch.size();
    framesSent += framesPerSlice;
  }
  const auto lastSent = Clock::now();

  // The recording is the capture's leading C0 and every byte sent, once all has arrived.
  const auto giveUp = lastSent + std::chrono::seconds(30);
  // Polls every 5 ms until the recording holds every sent byte plus the leading C0, giving up 30 s
  // after the last send.
  while (FileSize(recording) < bytesSent + 1 && Clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const auto caughtUp = Clock::now();
  ::kill(decoder, SIGTERM);
  int status = 0;
  rusage usage{};
  ::wait4(decoder, &status, 0, &usage);
  ::close(link);
  ::close(listener);

  std::ifstream errFile(work / "decoder.err");
  const std::string messages(std::istreambuf_iterator<char>(errFile), {});
  const std::string needle = "received " + std::to_string(framesSent) + " frames";
  const bool allReceived = messages.find(needle) != std::string::npos &&
                           FileSize(recording) == bytesSent + 1;
  fs::remove_all(work);

  using std::chrono::duration;
  const double sendSeconds = duration<double>(lastSent - start).count();
  std::printf("frames sent            %ld in %.2f s (%.0f frames/s, %.1f MiB/s)\n", framesSent,
              sendSeconds, framesSent / sendSeconds, bytesSent / sendSeconds / 1048576.0);
  std::printf("all received           %s\n", allReceived ? "yes" : "NO");
  std::printf("sender behind schedule %.1f ms at worst\n",
              duration<double, std::milli>(worstLateness).count());
  std::printf("decoder caught up      %.1f ms after the last frame\n",
              duration<double, std::milli>(caughtUp - lastSent).count());
  std::printf("decoder peak RSS       %.1f MiB (bound %ld MiB)\n", usage.ru_maxrss / 1024.0,
              kPeakMemoryBoundKiB / 1024);
  // A decoder ended by a signal prints -1.
  std::printf("decoder exit status    %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  if (!allReceived) std::printf("decoder said:\n%s", messages.c_str());
  // Also fails when the decoder did not exit normally with status 0.
  const bool ok = allReceived && usage.ru_maxrss <= kPeakMemoryBoundKiB && WIFEXITED(status) &&
                  WEXITSTATUS(status) == 0;
  return ok ? 0 : 1;
}
