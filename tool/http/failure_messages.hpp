// What the user reads when a transfer fails: the tool's own words for the
// failures a server can cause, libcurl's text only beside them.
#pragma once

#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <chrono>
#include <string>
#include <string_view>

namespace pelmet::tool {

// What is known of a transfer that failed.
struct FailedTransfer {
  CURLcode code = CURLE_OK;
  std::string_view libcurlText;     // its error buffer, else its text for the code
  bool bodyTooLarge = false;        // stopped by the tool at kLargestBody
  bool headersTooLarge = false;     // stopped by the tool at kLargestHeaders
  long status = 0;                  // of the last answer, 0 for none
  std::string_view location;        // that answer's Location, as sent
  curl_off_t declaredLength = -1;   // that answer's Content-Length, -1 for none
  bool connected = false;           // whether a connection was made at all
  std::chrono::milliseconds timeout{0};
  std::chrono::milliseconds connectTimeout{0};
};

// One line, without the address, such as "the page is larger than 64 MiB,
// the most pelmet reads".
std::string DescribeFailure(const FailedTransfer& failure);

// "2", "0.5": seconds as a person writes them.
std::string SecondsText(std::chrono::milliseconds duration);

}  // namespace pelmet::tool
