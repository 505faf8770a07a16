#pragma once

namespace quorvane::ui {

// Has the allocator keep freed memory for the next batch instead of giving it back to the
// system. Loading a batch allocates some megabytes (record tables, dump text, chart series) and
// releases them at the next one; memory handed back and asked for again costs a page fault on
// every first touch, which on a virtual machine takes longer than loading the batch itself.
// The window calls it once at start; it keeps at most a few dozen megabytes it does not use.
void KeepFreedMemoryForReuse();

}  // namespace quorvane::ui
