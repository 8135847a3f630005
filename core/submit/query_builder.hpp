// The query string of a form, built afresh from its live controls.
#pragma once

#include "pelmet/code_page.hpp"
#include "pelmet/collection.hpp"
#include "pelmet/text.hpp"

namespace pelmet::submit {

// The name and value pairs of the controls in `elements`, in order, joined
// by "&": each control sends what its kind calls for (WhatItSends in
// pelmet/element_kind.hpp), names and values escaped in `codePage`. Throws
// AutomationError for a member of `elements` that is no HTMLFormElement,
// and for an option whose Selected or Value cannot be read.
Text BuildQuery(const Collection& elements, const CodePage& codePage);

}  // namespace pelmet::submit
