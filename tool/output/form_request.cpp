#include "output/form_request.hpp"

#include "output/readable_text.hpp"
#include "pelmet/error.hpp"
#include "pelmet/http_request.hpp"

namespace pelmet::tool {

PreparedRequest PrepareFormRequest(HTMLForm& form, bool accepted) {
  PreparedRequest prepared;
  prepared.method = form.Method();
  try {
    if (!accepted) {
      prepared.query = form.Query();
      return prepared;
    }
    HttpRequest request = PrepareRequest(form);
    prepared.query = std::move(request.query);
    prepared.url = std::move(request.url);
    prepared.header = std::move(request.header);
    prepared.prepared = true;
  } catch (const AutomationError&) {
    // A member that is no control of ours: no query, so no request either.
  }
  return prepared;
}

void PrintRequest(std::ostream& out, const PreparedRequest& request) {
  out << "Query: ";
  if (!request.query)
    out << "(cannot be built)";
  else if (request.query->empty())
    out << "(empty)";
  else
    out << Readable(*request.query);
  out << '\n';
  if (!request.prepared) {
    out << "Request: not prepared, SetQuery failed\n";
  } else if (!request.url) {
    out << "Request: none, method " << Quoted(request.method) << " sends nothing\n";
  } else {
    // The request line, with no space after the method when the URL is empty.
    out << "Request:\n" << (request.header ? "POST" : "GET") << (request.url->empty() ? "" : " ")
        << Readable(*request.url) << '\n';
    // The header lines, the empty line and the body.
    if (request.header) out << ReadableLines(*request.header) << '\n';
  }
}

}  // namespace pelmet::tool
