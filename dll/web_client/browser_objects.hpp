// The script objects of the web client's browser forms: the list of forms,
// a form, its controls and a list's options. Each holds the page's shared
// state and its place in it, so that what a script fills is what is sent.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <cstddef>
#include <memory>
#include <optional>

#include "com/com_ptr.hpp"
#include "web_client/browser_page.hpp"
#include "web_client_idl.h"

namespace pelmet::dll {

// The page's forms as a list.
ComPtr<IDispatch> NewBrowserFormList(const std::shared_ptr<BrowserPageState>& state);

// Form `form` of the page.
ComPtr<IDispatch> NewBrowserForm(const std::shared_ptr<BrowserPageState>& state, std::size_t form);

// The form a script hands back, when it is one of these objects (in this process).
struct BrowserFormRef {
  std::shared_ptr<BrowserPageState> state;
  std::size_t form = 0;
};
std::optional<BrowserFormRef> BrowserFormOf(IUnknown* given);

// The form a script names: a number from 1, else its name, else its id.
// Throws AutomationError 9 for a number out of range, 5 for a name no form has.
std::size_t FormIndexOf(const BrowserPage& page, const VARIANT& index);

}  // namespace pelmet::dll
