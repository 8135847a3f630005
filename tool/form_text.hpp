// The readable description of one form block.
#pragma once

#include <ostream>

#include "pelmet/html_form.hpp"

namespace pelmet::tool {

void PrintForm(std::ostream& out, int index, bool accepted, HTMLForm& form);

}  // namespace pelmet::tool
