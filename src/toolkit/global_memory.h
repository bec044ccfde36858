#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

namespace toolkit {

// Blocks of memory named by 32-bit handles, as the platform's records hold
// them: a record that points at a block holds the address its lock gave. One
// table a run, kept by the runtime.
class GlobalMemory {
 public:
  static constexpr std::uint32_t GMEM_MOVEABLE = 0x2;
  static constexpr std::uint32_t GMEM_ZEROINIT = 0x40;

  // A new block; 0 when it cannot be had. Blocks are always zeroed.
  std::uint32_t GlobalAlloc(std::uint32_t flags, std::size_t bytes);
  // The block's address, which stays valid while it is locked; 0 for a
  // handle that names no block.
  std::uint32_t GlobalLock(std::uint32_t handle);
  // False once the last lock is gone, or for a handle that names no block.
  bool GlobalUnlock(std::uint32_t handle);
  // 0 when freed; the handle itself when it names no block.
  std::uint32_t GlobalFree(std::uint32_t handle);

  // The first `bytes` at a locked address; empty when no locked block holds them.
  std::span<std::uint8_t> at(std::uint32_t address, std::size_t bytes);
  std::size_t blocks() const { return blocks_.size(); }

 private:
  struct Block {
    std::vector<std::uint8_t> bytes;
    int locks = 0;
  };
  // Addresses and handles are told apart by the top bit.
  static constexpr std::uint32_t kAddressBit = 0x80000000u;
  std::map<std::uint32_t, Block> blocks_;
  std::uint32_t next_ = 1;
};

}  // namespace toolkit
