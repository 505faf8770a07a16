// Feeds arbitrary bytes to the frame-list reader: the line parser in both forms, the format
// detection, and a whole load of the bytes as a SatNOGS export and as a hex list, cut into two
// blocks at a point the input chooses and read again run by run, merged in time order.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>

#include "capture/frame_list_load.h"
#include "capture/input_format.h"
#include "capture/reception_time.h"

namespace {

using namespace quorvane;

void CheckLines(std::string_view text) {
  FrameLine parsed;
  for (const FrameListForm form : {FrameListForm::Satnogs, FrameListForm::Hex}) {
    ParseFrameLine(form, text, parsed);
    if (parsed.kind == FrameLineKind::Frame && parsed.frame.empty()) __builtin_trap();
    if (parsed.kind != FrameLineKind::Frame && !parsed.frame.empty()) __builtin_trap();
    // A time read back must be the text it came from.
    if (parsed.rxTime && text.find(FormatReceptionTime(*parsed.rxTime)) == std::string_view::npos)
      __builtin_trap();
  }
}

void LoadAs(FrameListForm form, std::span<const std::uint8_t> bytes, std::size_t cut) {
  SharedState state(2);
  StartBatch(state);
  FrameIntake intake(state, {});
  FrameListLoad load(form, intake);
  load.Feed(bytes.first(cut));
  load.Feed(bytes.subspan(cut));
  load.EndOfFile();
  std::FILE* file = fmemopen(const_cast<std::uint8_t*>(bytes.data()), bytes.size(), "rb");
  if (!file) return;
  std::string failure;
  while (load.HasSortedLines() && !intake.Stopped() && load.LoadSortedSlice(file, failure)) {
  }
  std::fclose(file);
  LoadCounters counters;
  load.AddCounts(counters);
  if (counters.unreadableLines > 0 && counters.firstUnreadableLine < 1) __builtin_trap();
  if (RecordCount(state, FrameKind::Long) > 2 || RecordCount(state, FrameKind::Short) > 2)
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::span<const std::uint8_t> bytes(data, size);
  CheckLines(std::string_view(reinterpret_cast<const char*>(data), size));
  DetectInputFormat(bytes, true);
  const std::size_t cut = data[0] % size;
  LoadAs(FrameListForm::Satnogs, bytes, cut);
  LoadAs(FrameListForm::Hex, bytes, cut);
  return 0;
}
