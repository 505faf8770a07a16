#include "formats/temporary_file_registry.h"

#include <unistd.h>

#include <cstring>

namespace quorvane {

int TemporaryFileRegistry::Track(std::string_view path) {
  if (path.size() >= PATH_MAX) return kNoSlot;
  for (int index = 0; index < kSlots; ++index) {
    Slot& slot = slots_[static_cast<std::size_t>(index)];
    if (slot.used.load()) continue;
    std::memcpy(slot.path, path.data(), path.size());
    slot.path[path.size()] = '\0';
    // The flag is raised only once the path is complete, so a handler never reads half a name.
    slot.used.store(true);
    return index;
  }
  return kNoSlot;
}

void TemporaryFileRegistry::Untrack(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  slots_[static_cast<std::size_t>(slot)].used.store(false);
}

int TemporaryFileRegistry::UnlinkAll() {
  int removed = 0;
  for (Slot& slot : slots_) {
    if (slot.used.load() && ::unlink(slot.path) == 0) ++removed;
  }
  return removed;
}

int TemporaryFileRegistry::TrackedCount() const {
  int count = 0;
  for (const Slot& slot : slots_) count += slot.used.load() ? 1 : 0;
  return count;
}

}  // namespace quorvane
