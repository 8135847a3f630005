// The query and the prepared request of a form, for both kinds of output.
#pragma once

#include <optional>
#include <ostream>

#include "pelmet/html_form.hpp"
#include "recording_http_control.hpp"

namespace pelmet::tool {

struct PreparedRequest {
  std::optional<Text> query;  // empty when the query could not be built
  bool prepared = false;      // what SetQuery returned
  Text method;                // as the form holds it
  RecordingHttpControl control;
};

// Runs SetQuery against a fresh recording control, keeping the query it
// built. A block that was not accepted gets no request, only its query.
PreparedRequest PrepareRequest(HTMLForm& form, bool accepted);

// "Query:" and "Request:" lines; the request as it would go on the wire,
// readable: the GET URL, or the POST line, headers and body, each line
// ending in LF, the page's text escaped as everywhere in the readable output.
void PrintRequest(std::ostream& out, const PreparedRequest& request);

}  // namespace pelmet::tool
