// Walking every form block of a page, as the tool does.
#pragma once

#include <cstddef>

#include "pelmet/pelmet.hpp"

namespace pelmet::bench {

// Walks the whole page with one form object; returns the number of controls
// found, so that the work cannot be optimised away.
inline std::size_t WalkForms(TextView page) {
  auto form = MakeRef<HTMLForm>();
  std::size_t controls = 0;
  for (VBool result = form->FindHTMLForm(page); IsTrue(result) || !form->RawFormData().empty();
       result = form->FindHTMLForm()) {
    controls += static_cast<std::size_t>(form->FormElements()->Count());
  }
  return controls;
}

}  // namespace pelmet::bench
