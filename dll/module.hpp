// Server-wide state: the count of live objects and locks behind
// DllCanUnloadNow, and this module's file.
#pragma once

#include <windows.h>

#include <string>

namespace pelmet::dll {

// Counts one live object (or class-object lock) for as long as it exists.
class ModuleLock {
 public:
  ModuleLock() noexcept;
  ModuleLock(const ModuleLock&) noexcept;
  ModuleLock& operator=(const ModuleLock&) = delete;
  ~ModuleLock();
};

// A lock taken or given back by a class object's LockServer.
void LockModule(bool lock) noexcept;

// Full path of Pelmet.dll.
std::wstring ModulePath();

}  // namespace pelmet::dll
