// Preloaded (LD_PRELOAD) into a program under test with SORAZUMI_HELD_CLOCK
// naming a file: while that file exists, the program's monotonic clocks stand
// still, so none of its timers comes due; once the file is gone they run on
// from where they stood. Wall-clock time is left alone.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <stdbool.h>
#include <stdint.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

typedef int (*ClockGettime)(clockid_t, struct timespec*);

enum { kClocks = 16 };

static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static ClockGettime real_clock_gettime;
static const char* control;
static bool held;
// For each clock: how far the program's time lags behind the real one, and
// the reading it stands at while held.
static int64_t behind_ns[kClocks];
static int64_t held_at_ns[kClocks];
static bool seen[kClocks];

static bool Steady(clockid_t id) {
  return id == CLOCK_MONOTONIC || id == CLOCK_MONOTONIC_RAW || id == CLOCK_MONOTONIC_COARSE ||
         id == CLOCK_BOOTTIME;
}

static int64_t Nanoseconds(const struct timespec* t) {
  return (int64_t)t->tv_sec * 1000000000 + t->tv_nsec;
}

int clock_gettime(clockid_t id, struct timespec* out) {
  pthread_mutex_lock(&lock);
  if (!real_clock_gettime) {
    real_clock_gettime = (ClockGettime)dlsym(RTLD_NEXT, "clock_gettime");
    control = getenv("SORAZUMI_HELD_CLOCK");
  }
  const int result = real_clock_gettime(id, out);
  if (result != 0 || !control || !Steady(id) || id < 0 || id >= kClocks) {
    pthread_mutex_unlock(&lock);
    return result;
  }
  const bool hold = access(control, F_OK) == 0;
  if (hold != held) {
    // Every clock is read anew at the change, not only the one asked for.
    for (clockid_t c = 0; c < kClocks; ++c) {
      struct timespec now;
      if (!seen[c] || real_clock_gettime(c, &now) != 0) continue;
      if (hold)
        held_at_ns[c] = Nanoseconds(&now) - behind_ns[c];
      else
        behind_ns[c] = Nanoseconds(&now) - held_at_ns[c];
    }
    held = hold;
  }
  const int64_t real = Nanoseconds(out);
  if (!seen[id]) {
    seen[id] = true;
    held_at_ns[id] = real;
  }
  const int64_t shown = held ? held_at_ns[id] : real - behind_ns[id];
  pthread_mutex_unlock(&lock);
  out->tv_sec = shown / 1000000000;
  out->tv_nsec = shown % 1000000000;
  return 0;
}
