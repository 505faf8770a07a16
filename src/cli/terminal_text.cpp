/*
 * Makes text fit for a terminal by escaping control bytes while passing well-formed UTF-8 and
 * stray 8-bit text through. TerminalSafeText walks the bytes: C0 controls and DEL are escaped,
 * other ASCII is copied, and higher bytes go to Utf8SequenceLength. A valid sequence is copied
 * whole unless it encodes a C1 control; a stray byte is escaped only in 80..9F.
 */
#include "cli/terminal_text.h"

#include <cstdint>

namespace quorvane::cli {
namespace {

void AppendEscaped(std::string& out, unsigned char byte) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  out += "\\x";
  // The high nibble comes first, so byte 0x1B becomes "\x1B".
  out += kHex[byte >> 4];
  out += kHex[byte & 0x0F];
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0 when there is none.
// Overlong forms and surrogates are not well-formed.
std::size_t Utf8SequenceLength(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  // These are the bounds of the second byte. E0 needs A0..BF, which rejects overlong three-byte
  // forms. ED stops at 9F, which rejects surrogates. F0 starts at 90, and F4 stops at 8F, which
  // stays at or below U+10FFFF.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    // Lead bytes 80..C1 and F5..FF start no sequence and are handled as stray bytes.
    return 0;
  }
  // A sequence cut off at the end of the text counts as none, so its lead byte is treated as a
  // stray byte.
  if (text.size() < length) return 0;
  const auto second = static_cast<unsigned char>(text[1]);
  if (second < low || second > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (!IsContinuation(static_cast<unsigned char>(text[i]))) return 0;
  }
  return length;
}

}  // namespace

std::string TerminalSafeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) {
      AppendEscaped(out, byte);
      ++i;
      continue;
    }
    if (byte < 0x80) {
      out += text[i++];
      continue;
    }
    const std::size_t length = Utf8SequenceLength(text.substr(i));
    if (length == 0) {
      // A byte outside any UTF-8 sequence: a C1 control for 8-bit terminals, else 8-bit text.
      if (byte <= 0x9F) {
        AppendEscaped(out, byte);
      } else {
        out += text[i];
      }
      ++i;
      continue;
    }
    // C2 80..C2 9F encode U+0080..U+009F. Both bytes are escaped, so C2 9B becomes "\xC2\x9B".
    const bool c1Control =
        length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    for (std::size_t k = 0; k < length; ++k) {
      if (c1Control) {
        AppendEscaped(out, static_cast<unsigned char>(text[i + k]));
      } else {
        out += text[i + k];
      }
    }
    i += length;
  }
  return out;
}

}  // namespace quorvane::cli
