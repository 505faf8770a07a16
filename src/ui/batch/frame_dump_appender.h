#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace quorvane::ui {

// The frame dump keeps at most this many lines: a capture of millions of small chunks would
// otherwise hold hundreds of megabytes of text in the dump box. Later lines are counted but
// not shown, and one line at the end says so.
inline constexpr std::size_t kFrameDumpLineLimit = 100000;

// Collects dump lines and hands them on in blocks: a dump box taking them line by line would lay
// out its growing text again for every frame. A block is handed on in pieces of a few kilobytes
// written into the same two buffers each time: a block-sized text would cost fresh memory, page
// by page, on top of the box's own copy.
class FrameDumpAppender {
 public:
  // Receives each piece: Latin-1 lines joined by "\n", to be appended as one paragraph run.
  using Sink = std::function<void(const QString& lines)>;

  explicit FrameDumpAppender(Sink sink, std::size_t lineLimit = kFrameDumpLineLimit);

  // Keeps a frame's dump line for the next Flush(), formatted straight into the block: the frame
  // buffer (element 0 unused) and the stored length. Lines past the limit are dropped.
  void AddFrame(std::span<const std::uint8_t> frameBytes, std::size_t frameLength);
  // Hands the kept lines on.
  void Flush();
  std::size_t LinesShown() const { return linesShown_; }

 private:
  // Starts the next line; false once the limit is reached.
  bool StartLine();
  void AppendPiece();

  Sink sink_;
  std::size_t lineLimit_;
  // The piece being filled: Latin-1 lines separated by "\n" (dump lines are hex digits,
  // blanks and "|"), and the same piece as a text.
  std::string piece_;
  QString pieceText_;
  std::size_t pieceLines_ = 0;
  std::size_t linesShown_ = 0;
  bool limitReached_ = false;
};

// The line that ends a dump which reached its limit.
QString FrameDumpLimitNote(std::size_t lineLimit);

}  // namespace quorvane::ui
