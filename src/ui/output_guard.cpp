/*
 * Decides whether two paths name the same file, and finds the first capture path that an output
 * path names.
 */
#include "output_guard.h"

#include <filesystem>
#include <system_error>

namespace quorvane::ui {

bool SameFile(const std::string& first, const std::string& second) {
  namespace fs = std::filesystem;
  std::error_code error;
  // equivalent() compares device and inode, following links.
  const bool same = fs::equivalent(first, second, error);
  // equivalent reports an error when either path does not exist; the fallback compares absolute
  // paths with their existing parts resolved. If that fails as well, the plain strings are
  // compared.
  if (!error) return same;
  const fs::path firstResolved = fs::weakly_canonical(fs::absolute(first, error), error);
  if (error) return first == second;
  const fs::path secondResolved = fs::weakly_canonical(fs::absolute(second, error), error);
  if (error) return first == second;
  return firstResolved == secondResolved;
}

std::optional<std::string> CaptureReplacedBy(const std::string& output,
                                             const std::vector<std::string>& captures) {
  for (const std::string& capture : captures) {
    // Returns the first match; an empty list or no match gives nullopt.
    if (SameFile(output, capture)) return capture;
  }
  return std::nullopt;
}

}  // namespace quorvane::ui
