#include "pelmet/html_form.hpp"

namespace pelmet {

const Ref<Collection>& HTMLForm::FormElements() {
  if (!formElements_) formElements_ = MakeRef<Collection>();
  return formElements_;
}

}  // namespace pelmet
