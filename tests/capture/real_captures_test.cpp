// The loader on real captures of other satellites: none holds a Quorvane frame, so every
// frame is dumped and none decoded. What each file holds is documented beside the captures.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "capture/capture_loader.h"
#include "support/whole_file_load.h"

namespace quorvane {
namespace {

const std::filesystem::path kCaptures = QUORVANE_CAPTURES_DIR;

struct RealLoad {
  LoadOutcome outcome;
  std::vector<std::string> dump;
  std::map<int, int> framesByLength;  // stored length -> frames
  SharedState state;
};

std::unique_ptr<RealLoad> LoadReal(const char* name) {
  auto load = std::make_unique<RealLoad>();
  StartBatch(load->state);
  LoaderHooks hooks;
  hooks.onDumpLine = [&](std::string_view line) {
    load->dump.emplace_back(line);
    ++load->framesByLength[std::stoi(std::string(line.substr(0, line.find(' '))))];
  };
  load->outcome = testing::LoadWholeFile(load->state, (kCaptures / name).string(), hooks);
  return load;
}

class RealCaptures : public ::testing::Test {};

// A dump line holds its stored length in bytes.
void ExpectLineLengthsMatch(const std::vector<std::string>& dump) {
  for (const std::string& line : dump) {
    const int length = std::stoi(line.substr(0, line.find(' ')));
    EXPECT_EQ(line.size(), line.find('|') + 2 + 3 * static_cast<std::size_t>(length));
  }
}

TEST_F(RealCaptures, By02HasEightyFourFramesOfEightyTwoBytes) {
  const auto load = LoadReal("by02-2020-07.kiss");
  EXPECT_TRUE(load->outcome.ok());
  // 82 bytes each, command byte included; the last byte is never stored.
  EXPECT_EQ(load->framesByLength, (std::map<int, int>{{81, 84}}));
  EXPECT_EQ(load->state.ShortCount, 0);
  EXPECT_EQ(load->state.LongCount, 0);
  ExpectLineLengthsMatch(load->dump);
}

TEST_F(RealCaptures, SkcubeFramesOfFiveLengthsIncludingLongOnes) {
  const auto load = LoadReal("skcube-om3kaa-2017-06-28.kss");
  EXPECT_TRUE(load->outcome.ok());
  int frames = 0;
  for (const auto& [length, count] : load->framesByLength) {
    frames += count;
    EXPECT_TRUE(length == 263 || length == 173 || length == 57 || length == 6 || length == 3)
        << length;
  }
  EXPECT_EQ(frames, 248);
  ExpectLineLengthsMatch(load->dump);
}

TEST_F(RealCaptures, SkcubeTinyFrame) {
  const auto load = LoadReal("skcube-tiny-frame.kss");
  ASSERT_EQ(load->dump.size(), 1u);
  EXPECT_EQ(load->dump[0], "001 | 00 ");
}

TEST_F(RealCaptures, NayifBinaryTimeTagsAndACutOffLastFrame) {
  const auto load = LoadReal("nayif1-binary-timetags-fragment.kss");
  EXPECT_TRUE(load->outcome.ok());
  EXPECT_EQ(load->outcome.counters.timeTags, 4);
  // Three whole frames; the fourth has no closing C0 and is lost.
  EXPECT_EQ(load->framesByLength, (std::map<int, int>{{256, 3}}));
  EXPECT_EQ(load->state.LastRxTime.substr(0, 14), "2020-12-01 21:");
  EXPECT_EQ(load->state.LastRxTime.size(), 19u);
}

TEST_F(RealCaptures, AausatFrameWithAnEscape) {
  const auto load = LoadReal("aausat4-single-frame.kss");
  ASSERT_EQ(load->dump.size(), 1u);
  EXPECT_EQ(load->framesByLength, (std::map<int, int>{{92, 1}}));
  EXPECT_NE(load->dump[0].find(" C0 "), std::string::npos) << "the escaped C0 is restored";
  EXPECT_EQ(load->dump[0].find("DB DC"), std::string::npos);
}

}  // namespace
}  // namespace quorvane
