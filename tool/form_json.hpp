// The --json description of one form block.
#pragma once

#include "json_writer.hpp"
#include "pelmet/html_form.hpp"

namespace pelmet::tool {

// Writes the form's properties right after the FindHTMLForm call that found
// block `index` (and any filling), with its query and the request SetQuery
// prepares, as one object with its keys in alphabetical order.
void WriteFormJson(JsonWriter& json, int index, bool accepted, HTMLForm& form);

}  // namespace pelmet::tool
