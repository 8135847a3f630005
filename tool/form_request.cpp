#include "form_request.hpp"

#include "utf8.hpp"

namespace pelmet::tool {

PreparedRequest PrepareRequest(HTMLForm& form) {
  PreparedRequest request;
  try {
    request.query = form.Query();
  } catch (const std::exception&) {
    // SetQuery below meets the same failure and reports it as its result.
  }
  request.method = form.Method();
  request.prepared = IsTrue(form.SetQuery(&request.control));
  return request;
}

void PrintRequest(std::ostream& out, const PreparedRequest& request) {
  out << "Query: ";
  if (!request.query)
    out << "(cannot be built)";
  else if (request.query->empty())
    out << "(empty)";
  else
    out << EncodeUtf8(*request.query);
  out << '\n';
  const RecordingHttpControl& control = request.control;
  if (!request.prepared) {
    out << "Request: not prepared, SetQuery failed\n";
  } else if (!control.url) {
    out << "Request: none, method \"" << EncodeUtf8(request.method) << "\" sends nothing\n";
  } else if (!control.header) {
    out << "Request:\nGET " << EncodeUtf8(*control.url) << '\n';
  } else {
    // The header text carries its own CR LF line ends and the body.
    out << "Request:\nPOST " << EncodeUtf8(*control.url) << '\n' << EncodeUtf8(*control.header) << '\n';
  }
}

}  // namespace pelmet::tool
