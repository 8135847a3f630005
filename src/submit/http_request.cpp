// Preparing the request on the caller's HTTP control.
#include <string>

#include "pelmet/error.hpp"
#include "pelmet/html_form.hpp"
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

void RequireControl(HttpControl* httpCtl) {
  if (!httpCtl) throw AutomationError::ObjectVariableNotSet();
}

}  // namespace

VBool HTMLForm::SetQuery(HttpControl* httpCtl) noexcept {
  std::optional<Text> unused;
  return SetQuery(httpCtl, unused);
}

VBool HTMLForm::SetQuery(HttpControl* httpCtl, std::optional<Text>& builtQuery) noexcept {
  try {
    // The query comes first, whatever the method: a form that cannot be
    // built fails even when nothing would be written.
    const Text& query = builtQuery.emplace(Query());
    if (scan::UpperCaseEquals(method_, "GET")) {
      RequireControl(httpCtl);
      httpCtl->PutProperty(u"URL", GetUrl(action_, query));
    } else if (scan::UpperCaseEquals(method_, "POST")) {
      RequireControl(httpCtl);
      httpCtl->PutProperty(u"URL", action_);
      httpCtl->PutProperty(u"httpheader", PostHeader(query));
    }
    return kTrue;
  } catch (...) {
    return kFalse;
  }
}

}  // namespace pelmet
