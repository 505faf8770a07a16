#pragma once

#include <array>
#include <string_view>

#include "telemetry/shared_state.h"
#include "ui/widgets/twips.h"

namespace quorvane::ui {

// Where a channel's three controls live. The two grid tabs hold most channels; the flag
// channels that the user never selects sit on the window itself, right of the client area.
enum class ChannelHome { Telemetry0Tab, Telemetry1Tab, OffScreen };

struct ChannelPlace {
  ChannelHome home;
  int top;           // twips, in the container's coordinates
  int selectorLeft;  // Option1
  int valueLeft;     // Text1
  int unitLeft;      // Label2
};

inline constexpr TwipsBox kFormClientArea{0, 0, 10770, 10170};

inline constexpr int kSelectorWidth = 1935;
inline constexpr int kSelectorHeight = 255;
inline constexpr int kValueBoxWidth = 735;
inline constexpr int kValueBoxHeight = 285;
inline constexpr int kUnitLabelWidth = 375;
inline constexpr int kUnitLabelHeight = 255;

// Place of every channel's controls, indexed by channel number.
const std::array<ChannelPlace, kChannelCount>& ChannelPlaces();

// The unit label text a channel starts with, before start-up writes the catalogue's units.
std::string_view InitialUnitText(int channel);

// Fixed places of the single controls, in their container's coordinates.
namespace place {
inline constexpr TwipsBox SSTab1{120, 120, 10575, 4335};
inline constexpr int kTabStripHeight = 520;
inline constexpr TwipsBox Label3{120, 4560, 5535, 255};
inline constexpr TwipsBox Label10{7440, 4560, 3135, 255};
inline constexpr TwipsBox Frame1{120, 4920, 10575, 4695};
inline constexpr TwipsBox Command1{120, 9720, 495, 315};
inline constexpr TwipsBox Text4{720, 9720, 7215, 285};
inline constexpr TwipsBox Text2{8280, 9720, 1095, 285};
inline constexpr TwipsBox HScroll1{9480, 9720, 1215, 375};
inline constexpr TwipsBox MSChart1{120, 240, 10335, 4335};  // inside Frame1
inline constexpr TwipsBox Check1{10080, 4320, 375, 255};    // inside Frame1
inline constexpr TwipsBox List3{11760, 360, 8055, 2010};
inline constexpr TwipsBox Picture2{11760, 2520, 1095, 615};
inline constexpr TwipsBox Label1{120, 12960, 9015, 375};
inline constexpr TwipsBox Text5{120, 480, 10335, 5055};  // on the "debug" tab
// The time labels under each grid tab: on-board time of the record shown is the third.
inline constexpr TwipsBox TabLabelLeft{360, 3960, 3375, 255};
inline constexpr TwipsBox TabLabelMiddle{3840, 3960, 3255, 255};
inline constexpr TwipsBox TabLabelRight{7320, 3960, 3135, 255};
}  // namespace place

}  // namespace quorvane::ui
