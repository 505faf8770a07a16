// Limits on a live link: the built decoder receiving from a test TNC on loopback tells each
// alarm on standard error as it arrives, writes --alarms and ends with exit status 3.
#include <fstream>

#include "cli_fixtures.h"
#include "cli_harness.h"
#include "support/test_tnc.h"

namespace quorvane::testing {
namespace {

TEST_F(CliTest, LiveAlarmsAreToldAsTheyHappenAndEndTheRunWithThree) {
  const std::string tag = "2024-05-14 09:12:05";
  // A time tag holds for the one frame after it; frames without one get the receiving time.
  const TestTnc tnc({{{{Capture({TextTimeTag(tag), KnownShortFrame(3), TextTimeTag(tag),
                                 KnownShortFrame(2), TextTimeTag(tag), KnownLongFrame()})}}}});
  std::ofstream(PathOf("limits.conf"))
      << "[default]\nshort:Battery Mode = red SAFE, yellow NOM\nlong:Position Y = yellow ..1.2\n";
  const CliRun run = RunDecoder({"--tnc", "127.0.0.1:" + std::to_string(tnc.port()), "--duration",
                                 "1", "--record-capture", PathOf("pass.kss"), "--limits",
                                 PathOf("limits.conf"), "--alarms", PathOf("alarms.csv")});
  EXPECT_EQ(run.exitCode, 3) << run.err;
  // Each alarm is a line on standard error that gives the record, the time, the value and the
  // change of state. The summary names the recording.
  for (const std::string& told : {"quorvane-decode: alarm: short record 1 at \"" + tag +
                                      "\": short:Battery Mode NOM green -> yellow\n",
                                  "quorvane-decode: alarm: short record 2 at \"" + tag +
                                      "\": short:Battery Mode SAFE yellow -> red\n",
                                  "quorvane-decode: alarm: long record 1 at \"" + tag +
                                      "\": long:Position Y 1.23456 green -> yellow-high\n",
                                  std::string(", 2 yellow and 1 red alarms, recorded in")}) {
    EXPECT_NE(run.err.find(told), std::string::npos) << told << "\n" << run.err;
  }
  // Rows follow the order of arrival, not the kind of record, so long record 1 comes after short
  // record 2.
  EXPECT_EQ(Read("alarms.csv"),
            "record;time;channel;value;previous;state\r\n"
            "1;" +
                tag +
                ";short:Battery Mode;NOM;green;yellow\r\n"
                "2;" +
                tag +
                ";short:Battery Mode;SAFE;yellow;red\r\n"
                "1;" +
                tag + ";long:Position Y;1.23456;green;yellow-high\r\n");
}

TEST_F(CliTest, LiveAlarmMessagesCarryCaptureTimesTerminalSafe) {
  // The time tag holds an escape sequence and a BEL byte.
  const TestTnc tnc({{{{Capture({TextTimeTag("2024\x1b]0;owned\x07"), KnownShortFrame(2)})}}}});
  std::ofstream(PathOf("limits.conf")) << "[default]\nshort:Battery Mode = red SAFE\n";
  const CliRun run =
      RunDecoder({"--tnc", "127.0.0.1:" + std::to_string(tnc.port()), "--duration", "1",
                  "--record-capture", PathOf("pass.kss"), "--limits", PathOf("limits.conf")});
  EXPECT_EQ(run.exitCode, 3) << run.err;
  // No ESC byte may reach standard error, yet the alarm line is still told.
  EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("alarm: short record 1 at"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace quorvane::testing
