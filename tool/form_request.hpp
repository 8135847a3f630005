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

// Runs SetQuery against a fresh recording control, keeping the query it built.
PreparedRequest PrepareRequest(HTMLForm& form);

// "Query:" and "Request:" lines; the request as it would go on the wire:
// the GET URL, or the POST line, headers and body exactly as written.
void PrintRequest(std::ostream& out, const PreparedRequest& request);

}  // namespace pelmet::tool
