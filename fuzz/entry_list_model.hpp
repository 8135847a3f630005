// A deliberately plain model of the three bodies a browser makes of a
// form's entry list, for differential fuzzing of pelmet/form_entries.hpp.
//
// Each routine follows the rules step by step as the standards write them:
// the HTML standard's conversion of an entry list to name-value pairs
// (newlines as CR LF) and its three encodings, the URL standard's
// application/x-www-form-urlencoded serializer and the Encoding Standard's
// "encode" with HTML error mode. Only the bytes of one character come from
// the core's Encoder. Slow and literal on purpose.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "pelmet/charset_labels.hpp"
#include "pelmet/form_entries.hpp"

namespace pelmet::entry_model {

// What the model writes where a file's contents go in a multipart body;
// the fuzzer joins the core's pieces the same way.
std::string FileContentsMarker(std::string_view path);

std::string UrlEncoded(std::span<const FormEntry> entries, const Charset& encoding);
std::string TextPlain(std::span<const FormEntry> entries, const Charset& encoding);
std::string Multipart(std::span<const FormEntry> entries, const Charset& encoding, std::string_view boundary);

}  // namespace pelmet::entry_model
