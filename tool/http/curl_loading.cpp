/*
 * Loads libcurl with dlopen on first use and binds each function the tool calls into a CurlLibrary
 * of function pointers. It runs curl_global_init once, then hands the library out through a
 * function-local static.
 */
#include "http/curl_loading.hpp"

#include <dlfcn.h>

#include <string>

namespace pelmet::tool {

namespace {

// The pointer type comes from the field passed in, so each symbol is cast to the exact signature
// declared in curl.h.
template <typename Function>
void Bind(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  if (!function) throw NetworkError(std::string("libcurl lacks ") + name);
}

CurlLibrary Load() {
  // RTLD_NOW resolves every symbol at load, so an incomplete library fails here rather than at its
  // first call.
  void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  if (!library) throw NetworkError(std::string("cannot load libcurl to fetch pages: ") + dlerror());
  decltype(&curl_global_init) globalInit = nullptr;
  Bind(library, "curl_global_init", globalInit);
  CurlLibrary curl{};
  Bind(library, "curl_easy_init", curl.easy_init);
  Bind(library, "curl_easy_setopt", curl.easy_setopt);
  Bind(library, "curl_easy_perform", curl.easy_perform);
  Bind(library, "curl_easy_getinfo", curl.easy_getinfo);
  Bind(library, "curl_easy_cleanup", curl.easy_cleanup);
  Bind(library, "curl_easy_strerror", curl.easy_strerror);
  Bind(library, "curl_slist_append", curl.slist_append);
  Bind(library, "curl_slist_free_all", curl.slist_free_all);
  Bind(library, "curl_url", curl.url);
  Bind(library, "curl_url_set", curl.url_set);
  Bind(library, "curl_url_cleanup", curl.url_cleanup);
  Bind(library, "curl_url_strerror", curl.url_strerror);
  if (const CURLcode code = globalInit(CURL_GLOBAL_DEFAULT); code != CURLE_OK)
    throw NetworkError(std::string("cannot initialise libcurl: ") + curl.easy_strerror(code));
  return curl;
}

}  // namespace

const CurlLibrary& Curl() {
  // Loaded once; a failure is thrown again to every caller.
  static const CurlLibrary library = Load();
  return library;
}

}  // namespace pelmet::tool
