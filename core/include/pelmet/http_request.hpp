// The request a form is sent with, prepared without touching any control.
#pragma once

#include <optional>

#include "pelmet/html_form.hpp"
#include "pelmet/text.hpp"

namespace pelmet {

struct HttpRequest {
  Text query;                  // what Query reads
  std::optional<Text> url;     // for URL; none when the method sends nothing
  std::optional<Text> header;  // for httpheader: POST only, the body included
};

// The query of the form's controls as they stand, and the request its
// Method and Action call for: GET puts the query on the URL, POST into the
// header text as the body, any other method sends nothing. The query is
// built first, whatever the method: a form whose query cannot be built
// (a foreign member in a collection) throws AutomationError as Query does.
// SetQuery writes what this returns; nothing else changes.
HttpRequest PrepareRequest(HTMLForm& form);

}  // namespace pelmet
