/*
 * Keeps zeroed blocks in a table under handles that count up from 1 and are not used again, so a
 * freed handle finds nothing.
 */
#include "toolkit/global_memory.h"

namespace toolkit {

namespace {
// Larger than any record: a request beyond it is a fault of the caller.
constexpr std::size_t kMaxBlock = 1 << 20;
}  // namespace

std::uint32_t GlobalMemory::GlobalAlloc(std::uint32_t, std::size_t bytes) {
  if (bytes == 0 || bytes > kMaxBlock || next_ >= kAddressBit) return 0;
  const std::uint32_t handle = next_++;
  blocks_[handle].bytes.assign(bytes, 0);
  return handle;
}

std::uint32_t GlobalMemory::GlobalLock(std::uint32_t handle) {
  const auto it = blocks_.find(handle);
  if (it == blocks_.end()) return 0;
  ++it->second.locks;
  // Handle 5 gives address 0x80000005. An address names a whole block: adding 1 to it would name
  // handle 6, not the next byte.
  return handle | kAddressBit;
}

bool GlobalMemory::GlobalUnlock(std::uint32_t handle) {
  const auto it = blocks_.find(handle);
  if (it == blocks_.end() || it->second.locks == 0) return false;
  return --it->second.locks > 0;
}

std::uint32_t GlobalMemory::GlobalFree(std::uint32_t handle) {
  // A block goes even while locked; at() then gives an empty span for its old address.
  return blocks_.erase(handle) ? 0 : handle;
}

std::span<std::uint8_t> GlobalMemory::at(std::uint32_t address, std::size_t bytes) {
  if (!(address & kAddressBit)) return {};
  const auto it = blocks_.find(address & ~kAddressBit);
  if (it == blocks_.end() || it->second.locks == 0 || it->second.bytes.size() < bytes) return {};
  return {it->second.bytes.data(), bytes};
}

}  // namespace toolkit
