/*
 * Writes a property of the caller's HTTP control as a BSTR, failing with ObjectVariableNotSet when
 * no control was given.
 */
#include "html_form/http_control.hpp"

#include "com/late_bound.hpp"
#include "pelmet/error.hpp"

namespace pelmet::dll {

void DispatchControl::PutProperty(TextView name, TextView value) {
  if (!control_) throw AutomationError::ObjectVariableNotSet();
  Variant text;
  text->vt = VT_BSTR;
  text->bstrVal = Bstr(value).detach();
  dll::PutProperty(control_.get(), name, *text.get());
}

}  // namespace pelmet::dll
