// Client values converted as the automation run time converts them, for
// NewData and for members a client put into a collection.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include "com/com_ptr.hpp"
#include "pelmet/text.hpp"

namespace pelmet::dll {

// The string slot of a value that is a string, reached without copying: a
// BSTR by value, a BSTR by reference, or a VARIANT by reference that holds
// a BSTR (as script hosts pass variables). Null for anything else, and for
// a reference that points nowhere.
BSTR* StringSlotOf(VARIANT& value) noexcept;

// Text of any value: numbers and dates as the user's locale writes them,
// Booleans as the words True and False, an object through its default
// value. Throws AutomationError: 91 for Nothing, 13 (or the conversion's
// own error) for a value that has no text, such as Null or an array.
Text ValueAsText(const VARIANT& value);

// ValueAsText without the copy: a string value is read where it lies, any
// other value is converted into text held here. The view lives as long as
// this object and the value.
class TextOfValue {
 public:
  explicit TextOfValue(const VARIANT& value);
  TextOfValue(const TextOfValue&) = delete;
  TextOfValue& operator=(const TextOfValue&) = delete;

  TextView View() const noexcept { return view_; }

 private:
  Variant converted_;
  TextView view_;
};

// Truth of any value; Null counts as false. Throws as ValueAsText does.
bool ValueAsTruth(const VARIANT& value);

// An optional argument the caller left out, as the automation run time
// passes it: an error value of DISP_E_PARAMNOTFOUND.
inline bool Missing(const VARIANT& value) noexcept {
  return value.vt == VT_ERROR && value.scode == DISP_E_PARAMNOTFOUND;
}

}  // namespace pelmet::dll
