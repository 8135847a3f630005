// Server-wide state: the count of live objects and locks behind
// DllCanUnloadNow, this module's file, and the cached type information.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <string>

namespace pelmet::server {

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

// Type information of one of the component's interfaces, loaded once from
// the type libraries embedded in this module. Not AddRef'ed: the cache keeps
// it for the life of the module. Throws when it cannot be loaded.
ITypeInfo* TypeInfoOf(REFIID iid);

}  // namespace pelmet::server
