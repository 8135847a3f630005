/*
 * Options makes an empty collection on first read, so it never returns null.
 */
#include "pelmet/html_form_element.hpp"

namespace pelmet {

const Ref<Collection>& HTMLFormElement::Options() {
  if (!options_) options_ = MakeRef<Collection>();
  return options_;
}

}  // namespace pelmet
