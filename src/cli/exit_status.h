#pragma once

namespace quorvane::cli {

// The exit statuses of every run of the decoder; a signal that ends a run gives 128 + its number.
inline constexpr int kExitLoaded = 0;      // everything loaded (or received) and written
inline constexpr int kExitIncomplete = 1;  // a capture, an output or the link failed
inline constexpr int kExitUsage = 2;       // a wrong command line, or an output onto an input
// With --limits only, and only when the run would otherwise end with kExitLoaded.
inline constexpr int kExitRed = 3;  // a channel entered a red state

}  // namespace quorvane::cli
