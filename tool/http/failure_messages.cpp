/*
 * Turns what is known of a failed transfer into one line for the user. The tool's own size stops
 * are checked first. The libcurl codes a server can cause then get fixed wording, and libcurl's
 * text is the fallback for the rest.
 */
#include "http/failure_messages.hpp"

#include <cstdio>

#include "http/http_session.hpp"

namespace pelmet::tool {

namespace {

// Whole mebibytes show as MiB, anything else as truncated KiB: 67108864 gives "64 MiB", and
// 1572864 gives "1536 KiB".
std::string SizeText(std::size_t bytes) {
  return bytes % (1 << 20) == 0 ? std::to_string(bytes >> 20) + " MiB" : std::to_string(bytes >> 10) + " KiB";
}

// Only a 3xx answer that carried a Location counts, so the redirect wording is used only when
// there is an address to name.
bool Redirected(const FailedTransfer& failure) {
  return failure.status >= 300 && failure.status < 400 && !failure.location.empty();
}

std::string Beside(std::string_view text) { return text.empty() ? std::string() : " (" + std::string(text) + ')'; }

}  // namespace

std::string SecondsText(std::chrono::milliseconds duration) {
  char text[32];
  // %g drops trailing zeros: 2000 ms gives "2", 500 ms gives "0.5" and 1500 ms gives "1.5".
  std::snprintf(text, sizeof text, "%g", static_cast<double>(duration.count()) / 1000);
  return text;
}

std::string DescribeFailure(const FailedTransfer& failure) {
  const std::string most = "larger than " + SizeText(kLargestBody) + ", the most pelmet reads";
  // Our own callbacks stop these transfers; libcurl calls that a write error.
  if (failure.bodyTooLarge) return "the page is " + most;
  if (failure.headersTooLarge)
    return "the answer's headers are larger than " + SizeText(kLargestHeaders) + ", the most pelmet reads";
  // The unsupported-protocol and malformed-URL cases break out to libcurl's text when the failure
  // did not come from a redirect.
  switch (failure.code) {
    case CURLE_FILESIZE_EXCEEDED:
      return "the page is " + most +
             (failure.declaredLength >= 0 ? " (its Content-Length says " + std::to_string(failure.declaredLength) + " bytes)"
                                          : std::string());
    case CURLE_OPERATION_TIMEDOUT:
      // connected tells a failed connect, bounded by connectTimeout, apart from a slow answer,
      // bounded by timeout.
      if (!failure.connected)
        return "timed out: no connection within " + SecondsText(failure.connectTimeout) + " seconds";
      return "timed out: no whole answer within " + SecondsText(failure.timeout) + " seconds (see --timeout)";
    case CURLE_PEER_FAILED_VERIFICATION:
      return "the server's certificate is not trusted" + Beside(failure.libcurlText) +
             "; --insecure reads the page all the same, unsafely";
    case CURLE_TOO_MANY_REDIRECTS:
      return "gave up after " + std::to_string(kMostRedirects) + " redirects" +
             (Redirected(failure) ? ", the last to " + std::string(failure.location) : std::string()) +
             " (a redirect loop?)";
    case CURLE_UNSUPPORTED_PROTOCOL:
      if (Redirected(failure))
        return "redirected to " + std::string(failure.location) + ", which is not an http or https address; not followed";
      break;
    case CURLE_URL_MALFORMAT:
      if (Redirected(failure))
        return "redirected to " + std::string(failure.location) + ", which cannot be followed" +
               Beside(failure.libcurlText);
      break;
    case CURLE_PARTIAL_FILE:
      return "the connection closed before the whole answer came" + Beside(failure.libcurlText);
    case CURLE_RECV_ERROR:
      return "the answer could not be read" + Beside(failure.libcurlText);
    case CURLE_BAD_CONTENT_ENCODING:
      return "the page's compression is broken" + Beside(failure.libcurlText);
    default:
      break;
  }
  return std::string(failure.libcurlText);
}

}  // namespace pelmet::tool
