/*
 * Builds small capture files for the UI tests and writes them into a temporary directory. The
 * capture starts with one 0xC0 byte. Each frame then follows its own text time tag, and every
 * chunk is passed through KissEncode before it is appended.
 */
#include "ui/capture_fixtures.h"

#include <QFile>
#include <cstdio>

#include "support/frame_builder.h"

namespace quorvane::testing {
namespace {

constexpr int kFirmwarePosition = 28;
constexpr int kVelocityXPosition = 48;  // short frame, signed, 1E-5 km/s
constexpr int kPositionYPosition = 40;  // long frame, signed, 1E-5 km
// 100000 steps of 1E-5 make one km or one km/s.
constexpr std::uint32_t kOneUnit = 100000;

void Append(Bytes& capture, const Bytes& chunk) {
  const Bytes encoded = KissEncode(chunk);
  capture.insert(capture.end(), encoded.begin(), encoded.end());
}

Bytes TimeTag(int second) {
  char text[32];
  // Seconds and minutes both wrap at 60, so second 3600 repeats 14:00:00.
  std::snprintf(text, sizeof text, "2018-12-09 14:%02d:%02d", (second / 60) % 60, second % 60);
  return TextTimeTag(text);
}

}  // namespace

std::vector<std::uint8_t> SmallCapture(int shortFrames, int longFrames, int firstSecond,
                                       int firmware) {
  Bytes capture{0xC0};
  int second = firstSecond;
  for (int k = 1; k <= shortFrames; ++k) {
    Append(capture, TimeTag(second++));
    FrameChunk frame = FrameChunk::Short();
    frame.Set(kFirmwarePosition, {static_cast<std::uint8_t>(firmware)});
    // Frame k carries k times 100000, which is k km/s.
    frame.SetU32(kVelocityXPosition, kOneUnit * static_cast<std::uint32_t>(k));
    Append(capture, frame.bytes());
  }
  for (int k = 1; k <= longFrames; ++k) {
    Append(capture, TimeTag(second++));
    FrameChunk frame = FrameChunk::Long();
    frame.Set(kFirmwarePosition, {static_cast<std::uint8_t>(firmware)});
    frame.SetU32(kPositionYPosition, kOneUnit * static_cast<std::uint32_t>(k));
    Append(capture, frame.bytes());
  }
  return capture;
}

QString WriteCapture(const QTemporaryDir& directory, const QString& name,
                     const std::vector<std::uint8_t>& bytes) {
  const QString path = directory.filePath(name);
  QFile file(path);
  // A file that cannot be opened gives an empty string instead of a path.
  if (!file.open(QIODevice::WriteOnly)) return QString();
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  return path;
}

}  // namespace quorvane::testing
