// Pelmet.WebClient's objects, for its class object (module.cpp).
#pragma once

#include <windows.h>
#include <oaidl.h>

#include "com/com_ptr.hpp"
#include "web_client_idl.h"

namespace pelmet::dll {

// A new Pelmet.WebClient for a client.
ComPtr<IDispatch> NewWebClient();

}  // namespace pelmet::dll
