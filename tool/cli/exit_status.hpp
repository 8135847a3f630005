// The exit statuses of a page that gives no output, and the error that
// carries one out of the page's reading or sending.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace pelmet::tool {

struct WebResponse;

// Exit statuses of a page that gives no output: it could not be read or
// described (or the command line asked what it cannot give), the network
// gave no answer, the server answered 4xx, or 5xx.
constexpr int kPageFailed = 2;
constexpr int kNetworkFailed = 3;
constexpr int kClientErrorStatus = 4;
constexpr int kServerErrorStatus = 5;
// The answer could not be saved to --output's file.
constexpr int kSaveFailed = 1;

// A page that gives no output: the message is the one line saying why.
class PageError : public std::runtime_error {
 public:
  PageError(int status, const std::string& message) : std::runtime_error(message), status_(status) {}
  int Status() const noexcept { return status_; }

 private:
  int status_;
};

// The exit status and one-line message for an answer of 400 or more, else nothing.
std::optional<PageError> StatusError(const WebResponse& response);

}  // namespace pelmet::tool
