#include "ui/freed_memory_reuse.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace quorvane::ui {

void KeepFreedMemoryForReuse() {
#if defined(M_MMAP_THRESHOLD) && defined(M_TRIM_THRESHOLD)
  // Blocks up to 32 MiB (the allocator's largest such limit) come from the heap rather than from
  // maps of their own, which would be unmapped when freed; the top of the heap is given back
  // only when more than 64 MiB of it are free.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

}  // namespace quorvane::ui
