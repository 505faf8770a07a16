/*
 * Holds the field tables that place each channel in a short or long frame, and picks one by frame
 * kind.
 */
#include "telemetry/frame_layout.h"

namespace quorvane {
namespace {

using R = FieldReader;

// Short frames fill channels 0 to 9 and long frames start at 10, matching the split in
// FrameKindOfChannel.
constexpr FieldRow kShortFrameLayout[] = {
    {28, R::Byte, 0, 1, 1}, {35, R::Byte, 1, 1, 1}, {36, R::S32Scaled, 2, 6, 4},
    {60, R::Byte, 8, 1, 1}, {61, R::U16, 9, 1, 2},
};

constexpr FieldRow kLongFrameLayout[] = {
    {28, R::Byte, 10, 1, 1},      {35, R::Byte, 11, 1, 1},  {36, R::S32Scaled, 12, 6, 4},
    {60, R::Byte, 18, 1, 1},      {61, R::U16, 19, 1, 2},   {63, R::U16, 20, 1, 2},
    {65, R::FlagByte, 21, 1, 1},  {66, R::U16, 29, 12, 2},  {90, R::F32, 41, 13, 4},
    {142, R::FlagByte, 54, 1, 1}, {143, R::F32, 62, 4, 4},  {159, R::Byte, 66, 1, 1},
    {160, R::U32, 67, 1, 4},      {164, R::S8, 68, 13, 1},  {177, R::FlagByte, 81, 1, 1},
    {178, R::Byte, 89, 1, 1},     {179, R::Byte, 90, 1, 1},
};

}  // namespace

// A flag byte spreads its bits over eight channels: the row at position 65 fills 21 to 28, so the
// next row starts at 29.
int ChannelsPerField(FieldReader reader) { return reader == R::FlagByte ? 8 : 1; }

std::span<const FieldRow> FrameLayout(FrameKind kind) {
  if (kind == FrameKind::Short) return kShortFrameLayout;
  return kLongFrameLayout;
}

}  // namespace quorvane
