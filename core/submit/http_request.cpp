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

// Header lines, the empty line, then the body with no line end after it.
// The query is ASCII, so its length in characters is its length in bytes.
Text PostHeader(TextView query) {
  const std::string length = std::to_string(query.size());
  Text header =
      u"Accept: */*\r\n"
      u"Content-Type: application/x-www-form-urlencoded\r\n"
      u"Content-Length: ";
  header.append(length.begin(), length.end());
  header += u"\r\n\r\n";
  header += query;
  return header;
}

}  // namespace

HttpRequest PrepareRequest(HTMLForm& form) {
  HttpRequest request{form.Query(), std::nullopt, std::nullopt};
  // The method as a client may have stored it: compared in upper case, with
  // nothing trimmed, so " GET" or "PUT" sends nothing.
  const Text& method = form.Method();
  if (scan::UpperCaseEquals(method, u"GET")) {
    request.url = GetUrl(form.Action(), request.query);
  } else if (scan::UpperCaseEquals(method, u"POST")) {
    request.url = form.Action();
    request.header = PostHeader(request.query);
  }
  return request;
}

}  // namespace pelmet
