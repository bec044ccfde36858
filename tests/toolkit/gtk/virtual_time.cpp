// The clock functions that GLib, libstdc++ and the test call, defined in the
// test program itself so that they come before the C library's; they pass
// through to it but while a VirtualTime lives.
#include "virtual_time.h"

#include <dlfcn.h>
#include <poll.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <stdexcept>

namespace {

template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

using ClockGettime = int (*)(clockid_t, timespec*);
using Nanosleep = int (*)(const timespec*, timespec*);
using ClockNanosleep = int (*)(clockid_t, int, const timespec*, timespec*);
using Poll = int (*)(pollfd*, nfds_t, int);

std::atomic<bool> active{false};
// From the real reading at the start on, the clock moves by waits alone.
std::atomic<std::int64_t> virtual_ns{0};

std::int64_t Ns(const timespec& t) { return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; }

timespec Timespec(std::int64_t ns) {
  return {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

bool Steady(clockid_t id) {
  return id == CLOCK_MONOTONIC || id == CLOCK_MONOTONIC_RAW || id == CLOCK_MONOTONIC_COARSE ||
         id == CLOCK_BOOTTIME;
}

bool OnMainThread() { return syscall(SYS_gettid) == getpid(); }

std::int64_t RealMonotonic() {
  static const auto real = Next<ClockGettime>("clock_gettime");
  timespec t{};
  real(CLOCK_MONOTONIC, &t);
  return Ns(t);
}

void Advance(std::int64_t ns) {
  if (ns > 0) virtual_ns += ns;
}

}  // namespace

extern "C" {

int clock_gettime(clockid_t id, timespec* out) {
  static const auto real = Next<ClockGettime>("clock_gettime");
  if (!active || !Steady(id)) return real(id, out);
  *out = Timespec(virtual_ns.load());
  return 0;
}

int nanosleep(const timespec* wanted, timespec* left) {
  static const auto real = Next<Nanosleep>("nanosleep");
  if (!active || !OnMainThread()) return real(wanted, left);
  Advance(Ns(*wanted));
  if (left) *left = {};
  return 0;
}

int clock_nanosleep(clockid_t id, int flags, const timespec* wanted, timespec* left) {
  static const auto real = Next<ClockNanosleep>("clock_nanosleep");
  if (!active || !OnMainThread() || !Steady(id)) return real(id, flags, wanted, left);
  Advance(flags & TIMER_ABSTIME ? Ns(*wanted) - virtual_ns.load() : Ns(*wanted));
  if (left) *left = {};
  return 0;
}

int poll(pollfd* fds, nfds_t n, int timeout_ms) {
  static const auto real = Next<Poll>("poll");
  if (!active || !OnMainThread() || timeout_ms <= 0) return real(fds, n, timeout_ms);
  const int ready = real(fds, n, 0);
  if (ready != 0) return ready;
  Advance(std::int64_t{timeout_ms} * 1'000'000);
  return 0;
}

}  // extern "C"

namespace gtk_test {

VirtualTime::VirtualTime() {
  if (active) throw std::logic_error("one VirtualTime at a time");
  virtual_ns = RealMonotonic();
  active = true;
}

VirtualTime::~VirtualTime() { active = false; }

}  // namespace gtk_test
