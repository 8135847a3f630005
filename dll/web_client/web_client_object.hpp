// The class object of Pelmet.WebClient, for DllGetClassObject.
#pragma once

#include <windows.h>
#include <unknwn.h>

#include "web_client_idl.h"

namespace pelmet::server {

IClassFactory& WebClientClassObject() noexcept;

}  // namespace pelmet::server
