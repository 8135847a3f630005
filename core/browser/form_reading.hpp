// The forms of a parsed page, read from its tree: what ReadBrowserPage does
// after parsing, for a tree kept as the caller chooses.
#pragma once

#include "browser/document.hpp"
#include "pelmet/browser_forms.hpp"

namespace pelmet::browser {

// The forms, controls and values of `document`, which keeps at least what
// Keep::Forms keeps.
BrowserPage ReadForms(const Document& document);

}  // namespace pelmet::browser
