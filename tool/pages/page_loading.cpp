/*
 * Reads a page named on the command line into decoded text. An address is fetched over the session
 * and decoded by DecodeResponse; anything else is read as a file. Each failure leaves as a
 * PageError whose status tells network failure, HTTP status or page failure apart.
 */
#include "pages/page_loading.hpp"

#include <cstddef>
#include <exception>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>

#include "cli/exit_status.hpp"
#include "cli/web_address.hpp"
#include "text/ascii.hpp"

namespace pelmet::tool {

std::string JoinedWarnings(std::string first, const std::string& second) {
  if (first.empty()) return second;
  if (!second.empty()) first += "; " + second;
  return first;
}

LoadedPage DecodeResponse(WebResponse&& response, const Options& options) {
  const std::string_view body = response.body;
  const Charset* transport = CharsetOfContentType(response.contentType);
  // Here the whole body goes to ChoosePageEncoding.
  const PageEncoding encoding = ChoosePageEncoding(body, options.encoding, transport);
  LoadedPage loaded;
  loaded.text = DecodeInEncoding(body, encoding);
  loaded.encoding = encoding;
  loaded.url = std::move(response.url);
  // A charset the server names but nobody knows would have been the page's
  // encoding: say which one read it instead.
  std::string lower = response.contentType;
  for (char& c : lower) c = LowerAscii(c);
  const bool namedOne = lower.find("charset") != std::string::npos;
  // No warning when a byte order mark or the requested encoding decided, since the named charset
  // would not have counted then.
  if (namedOne && !transport && encoding.source != EncodingSource::ByteOrderMark &&
      encoding.source != EncodingSource::Requested)
    loaded.warning = "the Content-Type \"" + response.contentType + "\" names no charset known here; read as " +
                     std::string(encoding.charset->name) + " (from " + SourceText(encoding.source) + ')';
  return loaded;
}

LoadedPage LoadPage(const std::string& name, const Options& options, HttpSession& session) {
  if (IsWebAddress(name)) {
    WebResponse response;
    try {
      response = session.Send({name, std::nullopt, {}, {}}, name);
    } catch (const NetworkError& error) {
      throw PageError(kNetworkFailed, error.what());
    }
    if (std::optional<PageError> error = StatusError(response)) throw *error;
    return DecodeResponse(std::move(response), options);
  }
  try {
    EncodedPage read = ReadEncodedPage(name, options.encoding);
    return {std::move(read.text), read.encoding, {}, {}};
  } catch (const std::exception& error) {
    // The error_code form of exists gives false on failure instead of throwing inside this
    // handler.
    std::error_code missing;
    // Only a name that LooksLikeOtherAddress and is no existing path gets the message about
    // addresses; otherwise the reader's own error, which names the page, is kept.
    if (LooksLikeOtherAddress(name) && !std::filesystem::exists(name, missing))
      throw PageError(kPageFailed, "cannot read " + name +
                                       ": no such file, and only http:// and https:// addresses are fetched");
    throw PageError(kPageFailed, error.what());  // it names the page
  }
}

}  // namespace pelmet::tool
