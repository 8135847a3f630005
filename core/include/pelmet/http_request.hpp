// The request a form is sent with, prepared without touching any control.
#pragma once

#include <optional>
#include <vector>

#include "pelmet/html_form.hpp"
#include "pelmet/text.hpp"

namespace pelmet {

struct HttpHeaderLine {
  Text name;   // "Content-Type"
  Text value;  // "application/x-www-form-urlencoded"
};

struct HttpRequest {
  Text query;                  // what Query reads
  std::optional<Text> url;     // for URL; none when the method sends nothing
  std::optional<Text> header;  // for httpheader: POST only, the header lines, an empty line, the body
  // The same request in its parts, for a client that sends it itself.
  Text method;                             // "GET" or "POST"; empty when the method sends nothing
  std::vector<HttpHeaderLine> headerLines;  // POST only, in the order of `header`
  Text body;                               // POST only: the query
};

// The query of the form's controls as they stand, and the request its
// Method and Action call for: GET puts the query on the URL, POST into the
// header text as the body, any other method sends nothing. The query is
// built first, whatever the method: a form whose query cannot be built
// (a foreign member in a collection) throws AutomationError as Query does.
// SetQuery writes `url` and `header`; a client sending the request itself
// takes its parts. Nothing else changes.
HttpRequest PrepareRequest(HTMLForm& form);

}  // namespace pelmet
