// libcurl, loaded when the first page is fetched: a run over page files
// never maps it (nor the TLS and other libraries it pulls in), which would
// cost every run a good part of its start-up.
#pragma once

#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <stdexcept>

namespace pelmet::tool {

// The network could not be used: no libcurl, no connection, no answer.
// The message names the address and the cause in one line.
class NetworkError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct CurlLibrary {
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_easy_perform) easy_perform;
  decltype(&curl_easy_getinfo) easy_getinfo;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_easy_strerror) easy_strerror;
  decltype(&curl_slist_append) slist_append;
  decltype(&curl_slist_free_all) slist_free_all;
  decltype(&curl_url) url;
  decltype(&curl_url_set) url_set;
  decltype(&curl_url_cleanup) url_cleanup;
  decltype(&curl_url_strerror) url_strerror;
};

// The library, loaded and initialised by the first call (any thread; it
// stays loaded for the rest of the process). Throws NetworkError when it
// cannot be loaded.
const CurlLibrary& Curl();

}  // namespace pelmet::tool
