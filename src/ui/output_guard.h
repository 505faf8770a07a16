#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quorvane::ui {

// Whether two paths name one file: the same device and inode when both exist, otherwise the
// same path once links and "." or ".." are resolved.
bool SameFile(const std::string& first, const std::string& second);

// The capture among `captures` that writing `output` would replace, if any.
std::optional<std::string> CaptureReplacedBy(const std::string& output,
                                             const std::vector<std::string>& captures);

}  // namespace quorvane::ui
