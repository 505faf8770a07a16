/*
 * Checks the three status-line texts: each case builds a text with ConnectingText, ReceivingText
 * or ConnectionLostText and compares it with its literal. The literal also names the case through
 * CaseName. The frame count is printed as given, so 0 and 12345 appear unchanged.
 */
#include "capture/reception_status.h"

#include <gtest/gtest.h>

#include "support/case_names.h"

namespace quorvane {
namespace {

struct StatusCase {
  std::string text;
  const char* expected;
};

class ReceptionStatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(ReceptionStatusTest, ReadsAsTheStatusLineShowsIt) {
  EXPECT_EQ(GetParam().text, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ReceptionStatusTest,
    ::testing::Values(StatusCase{ConnectingText("127.0.0.1", 8001), "connecting to 127.0.0.1:8001"},
                      StatusCase{ReceivingText("tnc.local", 8100, 0),
                                 "receiving from tnc.local:8100, 0 frames"},
                      StatusCase{ReceivingText("127.0.0.1", 8001, 12345),
                                 "receiving from 127.0.0.1:8001, 12345 frames"},
                      StatusCase{ConnectionLostText(5), "connection lost, retrying in 5 s"}),
    [](const auto& info) { return testing::CaseName(info.param.expected, info); });

}  // namespace
}  // namespace quorvane
