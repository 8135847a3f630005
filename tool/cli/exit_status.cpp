/*
 * Turns an answer's HTTP status into the run's exit status: nothing below 400, status 4 for 4xx,
 * status 5 for 500 and above.
 */
#include "cli/exit_status.hpp"

#include "http/http_session.hpp"

namespace pelmet::tool {

std::optional<PageError> StatusError(const WebResponse& response) {
  if (response.status < 400) return std::nullopt;
  return PageError(response.status >= 500 ? kServerErrorStatus : kClientErrorStatus,
                   response.url + ": the server answered with status " + std::to_string(response.status));
}

}  // namespace pelmet::tool
