// Which fields of a form the queries' code page cannot send as they are:
// the component's query sends a character its code page cannot hold as "?".
#pragma once

#include <vector>

#include "pelmet/code_page.hpp"
#include "pelmet/html_form.hpp"
#include "pelmet/text.hpp"

namespace pelmet::tool {

// Whether every character of `text` is one `codePage` holds.
bool CodePageHolds(const CodePage& codePage, TextView text);

// The names of the form's controls whose name, value or a selected
// option's value holds a character `codePage` cannot, in the form's order,
// each once.
std::vector<Text> FieldsCodePageCannotHold(HTMLForm& form, const CodePage& codePage);

}  // namespace pelmet::tool
