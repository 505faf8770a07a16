// Writes synthetic Quorvane captures: the sample pass, or large recordings for benchmarks.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "make_capture/capture_plan.h"

namespace {

constexpr const char* kUsage =
    "usage: quorvane-make-capture OUTPUT [--long-frames N] [--size-mb M] [--random-long]\n"
    "  without a size: the sample pass (a few hundred frames)\n"
    "  --long-frames N  a bulk capture of N long frames (plus some short frames and beacons)\n"
    "  --size-mb M      a bulk capture of at least M MiB\n"
    "  --random-long    the bulk capture holds only long frames with random field values\n";

// Only a string made entirely of digits with a positive value passes; trailing text, zero, a minus
// sign or overflow give nullopt, which main turns into the usage text and exit code 2.
std::optional<long long> ParseCount(const char* text) {
  long long value = 0;
  const char* end = text + std::strlen(text);
  const auto [ptr, error] = std::from_chars(text, end, value);
  if (error != std::errc() || ptr != end || value <= 0) return std::nullopt;
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quorvane::tools;
  std::string output;
  long long longFrames = 0;
  long long sizeMiB = 0;
  bool randomLong = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    // A size flag given as the last word has no value, so it falls through to the final branch and
    // prints the usage text; a repeated flag keeps its last value.
    if ((word == "--long-frames" || word == "--size-mb") && i + 1 < argc) {
      const auto value = ParseCount(argv[++i]);
      if (!value) {
        std::fputs(kUsage, stderr);
        return 2;
      }
      (word == "--long-frames" ? longFrames : sizeMiB) = *value;
    } else if (word == "--random-long") {
      randomLong = true;
    } else if (!word.starts_with("-") && output.empty()) {
      output = word;
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  // --random-long without a size would leave no bulk size for it, so it is rejected rather than
  // quietly writing the sample pass.
  if (output.empty() || (randomLong && longFrames == 0 && sizeMiB == 0)) {
    std::fputs(kUsage, stderr);
    return 2;
  }

  std::FILE* file = std::fopen(output.c_str(), "wb");
  if (!file) {
    std::fprintf(stderr, "quorvane-make-capture: cannot write %s: %s\n", output.c_str(),
                 std::strerror(errno));
    return 1;
  }
  CaptureTally tally;
  long long bytes = 0;
  long long escapes = 0;
  bool written = false;
  {
    // The block ends the writer's life before fclose closes the file it writes to.
    KissWriter writer(file);
    if (randomLong) {
      // Shifting by 20 turns MiB into bytes, e.g. 3 becomes 3145728.
      tally = WriteRandomLongCapture(writer, longFrames, sizeMiB << 20);
    } else if (longFrames > 0 || sizeMiB > 0) {
      tally = WriteBulkCapture(writer, longFrames, sizeMiB << 20);
    } else {
      tally = WriteSamplePass(writer);
    }
    written = writer.Flush();
    // The counts are read after the flush, once all buffered bytes have been handed to the file.
    bytes = writer.BytesWritten();
    escapes = writer.EscapesWritten();
  }
  // A failing close also counts as a failed write, because buffered data may not have reached the
  // file.
  written = std::fclose(file) == 0 && written;
  if (!written) {
    std::fprintf(stderr, "quorvane-make-capture: writing %s failed\n", output.c_str());
    return 1;
  }
  // The summary goes to stderr, leaving stdout empty.
  std::fprintf(stderr,
               "%s: %lld bytes, %lld time tags, %lld short, %lld long and %lld other frames, "
               "%lld escaped bytes\n",
               output.c_str(), bytes, tally.timeTags, tally.shortFrames, tally.longFrames,
               tally.otherFrames, escapes);
  return 0;
}
