#include "form_request.hpp"

#include "pelmet/error.hpp"
#include "utf8.hpp"

namespace pelmet::tool {

PreparedRequest PrepareFormRequest(HTMLForm& form) {
  PreparedRequest prepared;
  prepared.method = form.Method();
  try {
    prepared.request = PrepareRequest(form);
  } catch (const AutomationError&) {
    // A member that is no control of ours: no query, so no request either.
  }
  return prepared;
}

void PrintRequest(std::ostream& out, const PreparedRequest& prepared) {
  const std::optional<HttpRequest>& request = prepared.request;
  out << "Query: ";
  if (!request)
    out << "(cannot be built)";
  else if (request->query.empty())
    out << "(empty)";
  else
    out << EncodeUtf8(request->query);
  out << '\n';
  if (!request) {
    out << "Request: not prepared, SetQuery failed\n";
  } else if (!request->url) {
    out << "Request: none, method \"" << EncodeUtf8(prepared.method) << "\" sends nothing\n";
  } else if (!request->header) {
    out << "Request:\nGET " << EncodeUtf8(*request->url) << '\n';
  } else {
    // The header text carries its own CR LF line ends and the body.
    out << "Request:\nPOST " << EncodeUtf8(*request->url) << '\n' << EncodeUtf8(*request->header) << '\n';
  }
}

}  // namespace pelmet::tool
