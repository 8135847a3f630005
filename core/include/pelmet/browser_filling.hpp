// Filling a form read by browser rules as a user does in a browser, and
// choosing the button it is sent with: what the tool's options and the web
// client's objects share.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pelmet/browser_forms.hpp"

namespace pelmet {

// The form's submit buttons in tree order (numbered from 1 where they are chosen by number).
std::vector<const BrowserControl*> SubmitButtons(const BrowserForm& form);

// The submit button named `name` (and of value `value` when given), or null.
const BrowserControl* FindSubmitButton(const BrowserForm& form, TextView name, const std::optional<Text>& value);

// Checks or unchecks a checkbox or radio button; checking a radio button
// unchecks the others of its group (same form, same name).
void SetCheckedness(BrowserForm& form, BrowserControl& control, bool checked);

// Selects or deselects a list's option; selecting one in a list without
// `multiple` deselects the others.
void SetSelectedness(BrowserControl& list, BrowserOption& option, bool selected);

// Whether typing into the control changes the value it sends (a text-like
// input, a hidden one, a textarea): not checkboxes, radio buttons, files,
// buttons or lists.
bool SendsOwnValue(const BrowserControl& control) noexcept;

// The MIME type a browser gives an uploaded file, by its name's extension;
// empty (application/octet-stream) for one it does not know.
std::string TypeOfFileName(std::string_view fileName);

}  // namespace pelmet
