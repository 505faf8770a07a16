#pragma once

#include <optional>
#include <string>

namespace quorvane {

// The SHA-256 of a file's bytes in 64 lower-case hex digits, read in blocks of bounded memory;
// nullopt when the file cannot be read. The archive recognises an untagged capture by it,
// whatever the copy's name or modification time.
std::optional<std::string> CaptureDigest(const std::string& path);

}  // namespace quorvane
