/*
 * Holds the fixed description of each telemetry channel and the lookups built on it. kChannels is
 * indexed by channel number. Each entry gives a caption, a unit, the source frame and a display
 * kind, and text entries also carry a span into one of the value-name tables here. Channel gives
 * bounds-checked access to the table, and IsWrittenUnit sorts units into those that are written
 * and those that are left alone. ChannelGroupOf maps a Shift selection to the three channels
 * charted together, using a private group table.
 */
#include "telemetry/channel_catalogue.h"

#include <algorithm>

namespace quorvane {
namespace {

// Value-to-text tables for the TextByValue channels. The short-frame Position flag and Battery
// Mode use them, but their long-frame repeats at 11 and 18 are declared Num and show plain
// numbers.
constexpr ValueName kPositionFlagNames[] = {{0, "TLE"}, {1, "GPS"}, {255, "N/A"}};
constexpr ValueName kBatteryModeNames[] = {
    {0, "INIT"}, {1, "UNDER"}, {2, "SAFE"}, {3, "NOM"}, {4, "FULL"}};
constexpr ValueName kSunEclipseNames[] = {{0, "ECL"}, {1, "SUN"}};
constexpr ValueName kConvergenceNames[] = {{0, "NOT"}, {1, "CONV"}};
constexpr ValueName kOperationModeNames[] = {{0, "INIT"}, {1, "STDBY"}};

// Short aliases keep each catalogue row on one line: S and L choose the frame, while Num, Flag and
// Text choose the display.
constexpr FrameKind S = FrameKind::Short;
constexpr FrameKind L = FrameKind::Long;
constexpr DisplayKind Num = DisplayKind::Number;
constexpr DisplayKind Flag = DisplayKind::Flag;
constexpr DisplayKind Text = DisplayKind::TextByValue;

}  // namespace

// Captions repeat on purpose (10..19 mirror 0..9, "Attitude Status" and "Deploy Status" are
// bits of one status byte each), and channel 44 really reads "q4" after q0..q2.
const std::array<ChannelInfo, kChannelCount> kChannels = {{
    {"Firmware Version", "", S, Num, {}},
    {"Position flag", "", S, Text, kPositionFlagNames},
    {"Position X", "km", S, Num, {}},
    {"Position Y", "km", S, Num, {}},
    {"Position Z", "km", S, Num, {}},
    {"Velocity X", "km/s", S, Num, {}},
    {"Velocity Y", "km/s", S, Num, {}},
    {"Velocity Z", "km/s", S, Num, {}},
    {"Battery Mode", "", S, Text, kBatteryModeNames},
    {"Battery Voltage", "mV", S, Num, {}},
    {"Firmware Version", "", L, Num, {}},  // 10
    {"Position flag", "", L, Num, {}},
    {"Position X", "km", L, Num, {}},
    {"Position Y", "km", L, Num, {}},
    {"Position Z", "km", L, Num, {}},
    {"Velocity X", "km/s", L, Num, {}},
    {"Velocity Y", "km/s", L, Num, {}},
    {"Velocity Z", "km/s", L, Num, {}},
    {"Battery Mode", "", L, Num, {}},
    {"Battery Voltage", "mV", L, Num, {}},
    {"Battery Curr", "mA", L, Num, {}},  // 20
    {"Pow SW #1", "", L, Flag, {}},
    {"Pow SW #2", "", L, Flag, {}},
    {"Pow SW GPS side", "", L, Flag, {}},
    {"Pow SW Mags", "", L, Flag, {}},
    {"Pow SW SD Card", "", L, Flag, {}},
    {"Pow SW GPS up", "", L, Flag, {}},
    {"Pow SW UHF", "", L, Flag, {}},
    {"Pow SW Boom", "", L, Flag, {}},
    {"Curr Boom", "mA", L, Num, {}},
    {"Curr UHF", "mA", L, Num, {}},  // 30
    {"Curr GPS up", "mA", L, Num, {}},
    {"Curr SD Card", "mA", L, Num, {}},
    {"Curr Magn", "mA", L, Num, {}},
    {"GPS side", "mA", L, Num, {}},
    {"Solar Input Volt X", "mV", L, Num, {}},
    {"Solar Input Volt Y", "mV", L, Num, {}},
    {"Solar Input Volt Z", "mV", L, Num, {}},
    {"Solar Input Curr X", "mA", L, Num, {}},
    {"Solar Input Curr Y", "mA", L, Num, {}},
    {"Solar Input Curr Z", "mA", L, Num, {}},  // 40
    {"est Attitude q0", "", L, Num, {}},
    {"est Attitude q1", "", L, Num, {}},
    {"est Attitude q2", "", L, Num, {}},
    {"est Attitude q4", "", L, Num, {}},
    {"est Gyro Bias Roll", " ", L, Num, {}},
    {"est Gyro Bias Pitch", " ", L, Num, {}},
    {"est Gyro Bias Yaw", " ", L, Num, {}},
    {"est Ang Rate Roll", " ", L, Num, {}},
    {"est Ang Rate Pitch", " ", L, Num, {}},
    {"est Ang Rate Yaw", "", L, Num, {}},  // 50
    {"meas Ang Rate Roll", "", L, Num, {}},
    {"meas Ang Rate Pitch", "", L, Num, {}},
    {"meas Ang Rate Yaw", "", L, Num, {}},
    {"Attitude Status", "", L, Num, {}},
    {"Attitude Status", "", L, Num, {}},
    {"Attitude Status", "", L, Num, {}},
    {"Attitude Status", "", L, Num, {}},
    {"Attitude Status", "", L, Num, {}},
    {"Attitude Status", "", L, Num, {}},
    {"Sun/Eclipse", "", L, Text, kSunEclipseNames},  // 60
    {"Attitude Conv", "", L, Text, kConvergenceNames},
    {"Attitude Var q0", "", L, Num, {}},
    {"Attitude Var q1", "", L, Num, {}},
    {"Attitude Var q2", "", L, Num, {}},
    {"Attitude Var q3", "", L, Num, {}},
    {"Operation Mode", "", L, Text, kOperationModeNames},
    {"Elapsed Time", "", L, Num, {}},
    {"Solar +X Temp", "C", L, Num, {}},
    {"Solar +Y Temp", "C", L, Num, {}},
    {"Solar -X Temp", "C", L, Num, {}},  // 70
    {"Solar -Y Temp", "C", L, Num, {}},
    {"Solar -Z Temp", "C", L, Num, {}},
    {"OBC Temp #1", "C", L, Num, {}},
    {"OBC Temp #2", "C", L, Num, {}},
    {"EPS Temp #1", "C", L, Num, {}},
    {"EPS Temp #2", "C", L, Num, {}},
    {"EPS Temp #3", "C", L, Num, {}},
    {"EPS Temp #4", "C", L, Num, {}},
    {"UHF Temp #1", "C", L, Num, {}},
    {"UHF Temp #2", "C", L, Num, {}},  // 80
    {"Deploy Status", "", L, Flag, {}},
    {"Deploy Status", "", L, Flag, {}},
    {"Deploy Status", "", L, Flag, {}},
    {"Deploy Status", "", L, Flag, {}},
    {"Deploy Status", "", L, Flag, {}},
    {"Deploy Status", "", L, Flag, {}},
    {"Deploy Boom", "", L, Flag, {}},
    {"Deploy UHF Ant", "", L, Flag, {}},
    {"UHF Ant Release trial", "", L, Num, {}},
    {"Boom Release trial", "", L, Num, {}},  // 90
}};

// at() throws std::out_of_range for a channel at or past kChannelCount. A negative channel becomes
// a huge index after the cast, so it throws too.
const ChannelInfo& Channel(int channel) { return kChannels.at(static_cast<std::size_t>(channel)); }

bool IsWrittenUnit(std::string_view unit) {
  // Only these five exact strings match, so the one-space unit and the empty unit both give false.
  return unit == "km" || unit == "km/s" || unit == "mV" || unit == "mA" || unit == "C";
}

namespace {

// The members lists are padded with -1 where only two selections start the group, while charted
// always names three channels.
struct ChannelGroup {
  std::array<int, 3> members;  // which selections chart the group
  std::array<int, 3> charted;
};

// Selecting 72 with Shift charts nothing: it belongs to two groups but starts neither.
constexpr ChannelGroup kChannelGroups[] = {
    {{12, 13, 14}, {12, 13, 14}}, {{15, 16, 17}, {15, 16, 17}}, {{35, 36, 37}, {35, 36, 37}},
    {{38, 39, 40}, {38, 39, 40}}, {{45, 46, 47}, {45, 46, 47}}, {{48, 49, 50}, {48, 49, 50}},
    {{51, 52, 53}, {51, 52, 53}}, {{68, 70, -1}, {68, 70, 72}}, {{69, 71, -1}, {69, 71, 72}},
};

}  // namespace

std::optional<std::array<int, 3>> ChannelGroupOf(int channel) {
  // This check comes first because -1 pads two members lists; without it, channel -1 would match
  // the 68/70 group and chart 68, 70 and 72.
  if (channel < 0) return std::nullopt;
  for (const auto& group : kChannelGroups) {
    // Groups are scanned in table order and the first that lists the channel wins: selecting 70
    // charts 68, 70 and 72, and selecting 71 charts 69, 71 and 72.
    if (std::ranges::find(group.members, channel) != group.members.end()) return group.charted;
  }
  // Channels that start no group, such as 0..11, get nullopt.
  return std::nullopt;
}

}  // namespace quorvane
