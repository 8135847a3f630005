// The caller's HTTP control: an object whose string properties SetQuery sets by name.
#pragma once

#include "pelmet/text.hpp"

namespace pelmet {

class HttpControl {
 public:
  virtual ~HttpControl() = default;
  // Sets the named property ("URL" or "httpheader"). Throws AutomationError
  // when the control has no such property or refuses the value.
  virtual void PutProperty(TextView name, TextView value) = 0;
};

}  // namespace pelmet
