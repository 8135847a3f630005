// Client values converted as the automation run time converts them, for
// NewData and for members a client put into a collection.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include "pelmet/text.hpp"

namespace pelmet::server {

// Text of any value: numbers and dates as the user's locale writes them,
// Booleans as the words True and False, an object through its default
// value. Throws AutomationError: 91 for Nothing, 13 (or the conversion's
// own error) for a value that has no text, such as Null or an array.
Text ValueAsText(const VARIANT& value);

// Truth of any value; Null counts as false. Throws as ValueAsText does.
bool ValueAsTruth(const VARIANT& value);

}  // namespace pelmet::server
