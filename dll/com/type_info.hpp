// The type information dispatch reads, cached for the whole server: loaded
// once from the type libraries embedded in this module (Pelmet.rc.in) and
// kept until the module may be unloaded.
#pragma once

#include <windows.h>
#include <oaidl.h>

namespace pelmet::dll {

// Type information of one of the component's interfaces, loaded once from
// the type libraries embedded in this module. Not AddRef'ed: the cache keeps
// it for the life of the module. Throws when it cannot be loaded.
ITypeInfo* TypeInfoOf(REFIID iid);

// Lets go of the cached libraries and their type information; for
// DllCanUnloadNow, once no object is left to use them.
void DropTypeInfo();

}  // namespace pelmet::dll
