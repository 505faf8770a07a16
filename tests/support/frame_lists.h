#pragma once

#include <string>
#include <string_view>

#include "support/frame_builder.h"

namespace quorvane::testing {

// The frame of a chunk as a SatNOGS export or a hex list writes it: the chunk without its
// leading KISS command byte, in upper-case hexadecimal, with one blank between bytes when asked.
std::string FrameHex(const Bytes& chunk, bool blanks = false);

// "TIME|FRAME|REST": one line of a SatNOGS export, without its line end.
std::string SatnogsLine(std::string_view rxTime, const Bytes& chunk, std::string_view rest);

// A small export as SatNOGS DB writes one (newest frame first, CR LF line ends), with a frame
// received by two stations at different seconds, two frames of the same second, a line with an
// odd number of hex digits (line 5) and a blank line at the end; and the capture with text time
// tags that holds the same frames in order of reception.
struct ExportAndCapture {
  std::string exportText;
  Bytes capture;
};
ExportAndCapture SmallSatnogsExport();

}  // namespace quorvane::testing
