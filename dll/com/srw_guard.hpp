// Holds a slim reader/writer lock for as long as the guard lives: shared by
// those that only read what it protects, exclusive by one that changes it.
#pragma once

#include <windows.h>

namespace pelmet::dll {

enum class SrwAccess { kShared, kExclusive };

template <SrwAccess access>
class SrwGuard {
 public:
  explicit SrwGuard(SRWLOCK& lock) noexcept : lock_(lock) {
    if constexpr (access == SrwAccess::kShared) {
      AcquireSRWLockShared(&lock_);
    } else {
      AcquireSRWLockExclusive(&lock_);
    }
  }
  SrwGuard(const SrwGuard&) = delete;
  SrwGuard& operator=(const SrwGuard&) = delete;
  ~SrwGuard() {
    if constexpr (access == SrwAccess::kShared) {
      ReleaseSRWLockShared(&lock_);
    } else {
      ReleaseSRWLockExclusive(&lock_);
    }
  }

 private:
  SRWLOCK& lock_;
};

using SharedGuard = SrwGuard<SrwAccess::kShared>;
using ExclusiveGuard = SrwGuard<SrwAccess::kExclusive>;

}  // namespace pelmet::dll
