/*
 * Renders frame chunks as the text of SatNOGS exports and hex lists. It also builds a small export
 * together with a KISS capture holding the same frames, so a test can compare what the two inputs
 * produce.
 */
#include "support/frame_lists.h"

#include <cstdio>

namespace quorvane::testing {

std::string FrameHex(const Bytes& chunk, bool blanks) {
  std::string hex;
  // Starting at index 1 drops the command byte, so a chunk of one byte gives an empty string. Four
  // characters hold two digits and the terminator.
  for (std::size_t i = 1; i < chunk.size(); ++i) {
    char digits[4];
    std::snprintf(digits, sizeof digits, "%02X", chunk[i]);
    if (blanks && i > 1) hex += ' ';
    hex += digits;
  }
  return hex;
}

std::string SatnogsLine(std::string_view rxTime, const Bytes& chunk, std::string_view rest) {
  std::string line(rxTime);
  line += '|';
  line += FrameHex(chunk);
  line += rest;
  return line;
}

ExportAndCapture SmallSatnogsExport() {
  // Position 29 holds C0 and DB: the capture must escape them, while the export writes them as
  // plain hex.
  const Bytes first = FrameChunk::Long().Set(28, {1}).Set(29, {0xC0, 0xDB}).bytes();
  const Bytes sameSecondA = FrameChunk::Short().Set(28, {3}).SetU16(61, 7999).bytes();
  const Bytes sameSecondB = FrameChunk::Long().Set(28, {2}).bytes();
  const Bytes last = FrameChunk::Long().Set(28, {3}).SetF32(90, 0.5f).bytes();
  // The lines run newest first, the reverse of the capture. The first frame appears twice, one
  // second apart, from different stations.
  const std::string lines[] = {
      SatnogsLine("2026-11-02 06:14:12", last, "||Station_7-JO62"),
      // The first frame again, received one second later by another station.
      SatnogsLine("2026-11-02 06:14:10", first, "||Station_2-JN18"),
      SatnogsLine("2026-11-02 06:14:10", sameSecondA,
                  "|https://network.example/observations/17/|Station_7-JO62"),
      SatnogsLine("2026-11-02 06:14:10", sameSecondB, "||Station_7-JO62"),
      "2026-11-02 06:14:10|86A44|",
      SatnogsLine("2026-11-02 06:14:09", first, "||Station_7-JO62  "),
      "",
  };
  ExportAndCapture result;
  // Every line gets CR LF, the empty last one too, so the text ends in CR LF CR LF.
  for (const std::string& line : lines) result.exportText += line + "\r\n";
  // The capture holds each frame once, oldest first, after a tag for its second; the two frames of
  // the same second get a tag each. The odd-digit line and the repeated reception have no
  // counterpart here.
  result.capture = Capture(
      {TextTimeTag("2026-11-02 06:14:09"), first, TextTimeTag("2026-11-02 06:14:10"), sameSecondA,
       TextTimeTag("2026-11-02 06:14:10"), sameSecondB, TextTimeTag("2026-11-02 06:14:12"), last});
  return result;
}

}  // namespace quorvane::testing
