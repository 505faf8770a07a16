#pragma once

#include <QStringList>
#include <cstddef>
#include <string_view>

class QPlainTextEdit;

namespace quorvane::ui {

// The frame dump keeps at most this many lines: a capture of millions of small chunks would
// otherwise hold hundreds of megabytes of text in the dump box. Later lines are counted but
// not shown, and one line at the end says so.
inline constexpr std::size_t kFrameDumpLineLimit = 100000;

// Appends dump lines to the dump box in blocks: appending line by line would make the box lay
// out its growing text again for every frame.
class FrameDumpAppender {
 public:
  explicit FrameDumpAppender(QPlainTextEdit& box, std::size_t lineLimit = kFrameDumpLineLimit);

  // Keeps a line for the next Flush(); lines past the limit are dropped.
  void Add(std::string_view line);
  // Appends the kept lines to the box in one piece.
  void Flush();
  std::size_t LinesShown() const { return linesShown_; }

 private:
  QPlainTextEdit& box_;
  std::size_t lineLimit_;
  QStringList pending_;
  std::size_t linesShown_ = 0;
  bool limitReached_ = false;
};

// The line that ends a dump which reached its limit.
QString FrameDumpLimitNote(std::size_t lineLimit);

}  // namespace quorvane::ui
