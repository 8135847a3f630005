// How a request is written: the GET URL, or the POST header block with its body.
#include "pelmet/http_request.hpp"

#include <string>

#include "scan/upper_case.hpp"

namespace pelmet {

namespace {

// The GET URL. A plain Action gets "?" and the query (even an empty one).
// An Action that already carries a query gets ours joined with "&", since a
// second "?" would make the server read it as part of the last value.
Text GetUrl(TextView action, TextView query) {
  Text url(action);
  if (action.find(u'?') == TextView::npos) {
    url += u'?';
  } else if (query.empty()) {
    return url;
  } else if (action.back() != u'?' && action.back() != u'&') {
    url += u'&';
  }
  url += query;
  return url;
}

// The header lines of a form's POST. The query is ASCII, so its length in
// characters is its length in bytes.
std::vector<HttpHeaderLine> PostHeaderLines(TextView query) {
  const std::string length = std::to_string(query.size());
  return {{u"Accept", u"*/*"},
          {u"Content-Type", u"application/x-www-form-urlencoded"},
          {u"Content-Length", Text(length.begin(), length.end())}};
}

// Header lines, the empty line, then the body with no line end after it.
Text HeaderText(const std::vector<HttpHeaderLine>& lines, TextView body) {
  Text header;
  for (const HttpHeaderLine& line : lines) header.append(line.name).append(u": ").append(line.value).append(u"\r\n");
  header += u"\r\n";
  header += body;
  return header;
}

}  // namespace

HttpRequest PrepareRequest(HTMLForm& form) {
  HttpRequest request;
  request.query = form.Query();
  // The method as a client may have stored it: compared in upper case, with
  // nothing trimmed, so " GET" or "PUT" sends nothing.
  const Text& method = form.Method();
  if (scan::UpperCaseEquals(method, u"GET")) {
    request.method = u"GET";
    request.url = GetUrl(form.Action(), request.query);
  } else if (scan::UpperCaseEquals(method, u"POST")) {
    request.method = u"POST";
    request.url = form.Action();
    request.headerLines = PostHeaderLines(request.query);
    request.body = request.query;
    request.header = HeaderText(request.headerLines, request.body);
  }
  return request;
}

}  // namespace pelmet
