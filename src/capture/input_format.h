#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "capture/frame_line.h"

namespace quorvane {

// What a file given to the loader holds. Auto is decided by the file's content, never by its
// name.
enum class InputFormat { Auto, Kiss, Satnogs, Hex };

// The longest text line that is read; longer lines are skipped as unreadable. It holds a frame
// past the longest piece of a capture with blanks between its bytes.
inline constexpr std::size_t kMaxFrameLineBytes = 256 * 1024;

// The bytes at the start of a file that decide its format.
inline constexpr std::size_t kFormatProbeBytes = kMaxFrameLineBytes;

// Decided by the whole of `head`, the start of the file (`wholeFile`: all of it): text whose
// lines, after a few header lines, mostly read as SatNOGS lines or as hex lines is read as such;
// everything else is a KISS capture, which holds frame ends (C0) and binary bytes. Each KISS
// frame start in `head` counts as a line that does not read.
InputFormat DetectInputFormat(std::span<const std::uint8_t> head, bool wholeFile);

// Text in UTF-16 (a byte-order mark, or NUL beside most ASCII characters), which the frame list
// reader does not read.
bool LooksLikeUtf16Text(std::span<const std::uint8_t> head);

// The line form of a text format; none for KISS captures.
std::optional<FrameListForm> FrameListFormOf(InputFormat format);

// "auto", "kiss", "satnogs", "hex".
std::optional<InputFormat> InputFormatFromName(std::string_view name);

}  // namespace quorvane
