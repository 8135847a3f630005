// The --json description of one form block.
#pragma once

#include <nlohmann/json.hpp>

#include "pelmet/html_form.hpp"

namespace pelmet::tool {

// The form's properties right after the FindHTMLForm call that found block
// `index` (and any filling), with its query and the request SetQuery prepares.
nlohmann::json FormToJson(int index, bool accepted, HTMLForm& form);

}  // namespace pelmet::tool
