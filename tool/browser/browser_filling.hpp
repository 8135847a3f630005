// Filling a form read by browser rules from the command line, as a user
// filling it in a browser would: text typed into a field, boxes ticked,
// options and radio buttons chosen.
#pragma once

#include "forms/form_filling.hpp"
#include "pelmet/browser_forms.hpp"

namespace pelmet::tool {

// Applies one step to the first control of its name that it fits (or the
// N-th control of that name for NAME[N]): Set a control that sends its own
// value (a text-like input, a hidden one, a textarea); Check and Uncheck a
// checkbox; Select a list's option (by value, else by label; a single list
// keeps no other selection), a radio button of the group (by value; the
// others unchecked) or a checkbox of that name and value; Deselect a list's
// option or such a checkbox. Throws FillError.
void ApplyBrowserFillStep(BrowserForm& form, const FillStep& step);

}  // namespace pelmet::tool
