#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace quorvane {

// The frames already seen, kept as 64-bit hashes in an open-addressed table (8 bytes a slot,
// at most half of the slots used) rather than as the frames themselves.
class FrameHashSet {
 public:
  // True when no frame with the same hash was inserted before.
  bool Insert(std::span<const std::uint8_t> frame);

 private:
  bool InsertHash(std::uint64_t hash);

  // 0 marks a free slot; no frame hashes to 0.
  std::vector<std::uint64_t> slots_;
  std::size_t used_ = 0;
};

}  // namespace quorvane
