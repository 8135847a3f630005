// The readable description of one form block.
#pragma once

#include <ostream>
#include "forms/block_verdict.hpp"
#include "forms/form_notes.hpp"
#include "pelmet/html_form.hpp"

namespace pelmet::tool {

// The block's heading line and, one to a line, its controls. A block that
// was not accepted gets one line saying why, and, when its form tag could
// be read, its name and method.
void PrintForm(std::ostream& out, int index, const BlockVerdict& verdict, HTMLForm& form);

// One line for each note: "Note [code] <tag as written>: sentence".
void PrintNotes(std::ostream& out, const FormNotes& notes);

}  // namespace pelmet::tool
