#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class QPlainTextEdit;

namespace quorvane::ui {

// The frame dump keeps at most this many lines: a capture of millions of small chunks would
// otherwise hold hundreds of megabytes of text in the dump box. Later lines are counted but
// not shown, and one line at the end says so.
inline constexpr std::size_t kFrameDumpLineLimit = 100000;

// Appends dump lines to the dump box in blocks: appending line by line would make the box lay
// out its growing text again for every frame. A block goes to the box in pieces of a few
// kilobytes written into the same two buffers each time: a block-sized text would cost fresh
// memory, page by page, on top of the box's own copy.
class FrameDumpAppender {
 public:
  explicit FrameDumpAppender(QPlainTextEdit& box, std::size_t lineLimit = kFrameDumpLineLimit);

  // Keeps a line for the next Flush(); lines past the limit are dropped.
  void Add(std::string_view line);
  // The same for a frame's dump line, formatted straight into the block: the frame buffer
  // (element 0 unused) and the stored length.
  void AddFrame(std::span<const std::uint8_t> frameBytes, std::size_t frameLength);
  // Appends the kept lines to the box.
  void Flush();
  std::size_t LinesShown() const { return linesShown_; }

 private:
  // Starts the next line; false once the limit is reached.
  bool StartLine();
  void AppendPiece();

  QPlainTextEdit& box_;
  std::size_t lineLimit_;
  // The piece being filled: Latin-1 lines separated by "\n" (dump lines are hex digits,
  // blanks and "|"), and the same piece as the box takes it.
  std::string piece_;
  QString pieceText_;
  std::size_t pieceLines_ = 0;
  std::size_t linesShown_ = 0;
  bool limitReached_ = false;
};

// The line that ends a dump which reached its limit.
QString FrameDumpLimitNote(std::size_t lineLimit);

}  // namespace quorvane::ui
