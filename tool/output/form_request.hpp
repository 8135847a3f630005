// The query and the prepared request of a form, for both kinds of output.
#pragma once

#include <optional>
#include <ostream>

#include "pelmet/html_form.hpp"

namespace pelmet::tool {

struct PreparedRequest {
  std::optional<Text> query;   // empty when the query could not be built
  bool prepared = false;       // the block was accepted and its query built
  std::optional<Text> url;     // what SetQuery writes to URL; none when it writes nothing
  std::optional<Text> header;  // what SetQuery writes to httpheader (POST)
  Text method;                 // as the form holds it
};

// The form's query and request (pelmet::PrepareRequest), built once. A
// block that was not accepted gets no request, only its query.
PreparedRequest PrepareFormRequest(HTMLForm& form, bool accepted);

// "Query:" and "Request:" lines; the request as it would go on the wire,
// readable: the GET URL, or the POST line, headers and body, each line
// ending in LF, the page's text escaped as everywhere in the readable output.
void PrintRequest(std::ostream& out, const PreparedRequest& request);

}  // namespace pelmet::tool
