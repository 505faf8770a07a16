#pragma once

namespace quorvane::cli {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that no file opened
// later takes the number of a standard stream and receives what was meant for it. Call before
// opening anything. Returns false when a closed descriptor could not be filled.
bool EnsureStandardDescriptorsOpen();

}  // namespace quorvane::cli
