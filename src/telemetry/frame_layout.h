#pragma once

#include <span>

#include "telemetry/shared_state.h"

namespace quorvane {

enum class FieldReader {
  Byte,       // one byte, unsigned
  U16,        // ReadU16BE
  S32Scaled,  // ReadS32BE times 0.00001
  U32,        // ReadU32BE
  F32,        // ReadF32BE, widened without change
  S8,         // ReadS8
  FlagByte,   // one byte, eight channels from bit 7 down to bit 0
};

// `count` fields of one reader, the first at `position` (1-based) and each following one
// `stride` bytes further, fill channels firstChannel, firstChannel + 1, ...
struct FieldRow {
  int position;
  FieldReader reader;
  int firstChannel;
  int count;
  int stride;
};

// Width in bytes of one field, and the number of channels it fills.
constexpr int FieldWidth(FieldReader reader) {
  switch (reader) {
    case FieldReader::U16:
      return 2;
    case FieldReader::S32Scaled:
    case FieldReader::U32:
    case FieldReader::F32:
      return 4;
    default:
      return 1;
  }
}
int ChannelsPerField(FieldReader reader);

// Positions 29..34 of both frame kinds hold the on-board clock.
inline constexpr int kObcTimePosition = 29;

std::span<const FieldRow> FrameLayout(FrameKind kind);

}  // namespace quorvane
