#include "form_request.hpp"

#include "utf8.hpp"

namespace pelmet::tool {

PreparedRequest PrepareRequest(HTMLForm& form) {
  PreparedRequest request;
  request.method = form.Method();
  // The query SetQuery builds is the one Query would give: built once here.
  request.prepared = IsTrue(form.SetQuery(&request.control, request.query));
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
