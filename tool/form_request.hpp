// The query and the prepared request of a form, for both kinds of output.
#pragma once

#include <optional>
#include <ostream>

#include "pelmet/html_form.hpp"
#include "pelmet/http_request.hpp"

namespace pelmet::tool {

struct PreparedRequest {
  std::optional<HttpRequest> request;  // empty when the query could not be built
  Text method;                         // as the form holds it
};

// The form's query and request (PrepareRequest), built once.
PreparedRequest PrepareFormRequest(HTMLForm& form);

// "Query:" and "Request:" lines; the request as it would go on the wire:
// the GET URL, or the POST line, headers and body exactly as written.
void PrintRequest(std::ostream& out, const PreparedRequest& prepared);

}  // namespace pelmet::tool
