#include "form_request.hpp"

#include "readable_text.hpp"

namespace pelmet::tool {

PreparedRequest PrepareRequest(HTMLForm& form, bool accepted) {
  PreparedRequest request;
  request.method = form.Method();
  if (!accepted) {
    try {
      request.query = form.Query();
    } catch (...) {
      // Left empty: the query cannot be built.
    }
    return request;
  }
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
    out << Readable(*request.query);
  out << '\n';
  const RecordingHttpControl& control = request.control;
  if (!request.prepared) {
    out << "Request: not prepared, SetQuery failed\n";
  } else if (!control.url) {
    out << "Request: none, method " << Quoted(request.method) << " sends nothing\n";
  } else {
    // The request line, with no space after the method when the URL is empty.
    out << "Request:\n" << (control.header ? "POST" : "GET") << (control.url->empty() ? "" : " ")
        << Readable(*control.url) << '\n';
    // The header lines, the empty line and the body.
    if (control.header) out << ReadableLines(*control.header) << '\n';
  }
}

}  // namespace pelmet::tool
