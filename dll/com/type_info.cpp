#include "com/type_info.hpp"

#include <string>
#include <vector>

#include "com/com_ptr.hpp"
#include "com/errors.hpp"
#include "com/srw_guard.hpp"
#include "module.hpp"

namespace pelmet::dll {

namespace {

// Objects of different apartments may ask at the same time.
SRWLOCK typeLock = SRWLOCK_INIT;
// Resource 1 is the public library, resource 2 the private one, resource 3
// the web client's.
ComPtr<ITypeLib> typeLibs[3];
struct CachedInfo {
  IID iid;
  ComPtr<ITypeInfo> info;
};
std::vector<CachedInfo> typeInfos;

ITypeLib* TypeLib(int resource) {
  ComPtr<ITypeLib>& slot = typeLibs[resource - 1];
  if (!slot) {
    std::wstring path = ModulePath();
    if (resource != 1) path += L"\\" + std::to_wstring(resource);
    ThrowIfFailed(LoadTypeLibEx(path.c_str(), REGKIND_NONE, slot.put()));
  }
  return slot.get();
}

}  // namespace

ITypeInfo* TypeInfoOf(REFIID iid) {
  const ExclusiveGuard guard(typeLock);
  for (const auto& cached : typeInfos)
    if (cached.iid == iid) return cached.info.get();
  for (const int resource : {1, 2, 3}) {
    ComPtr<ITypeInfo> info;
    if (SUCCEEDED(TypeLib(resource)->GetTypeInfoOfGuid(iid, info.put()))) {
      typeInfos.push_back({iid, info});
      return info.get();
    }
  }
  ThrowIfFailed(TYPE_E_ELEMENTNOTFOUND);
  return nullptr;
}

void DropTypeInfo() {
  const ExclusiveGuard guard(typeLock);
  typeInfos.clear();
  for (auto& lib : typeLibs) lib.reset();
}

}  // namespace pelmet::dll
