// A form's entry list (its names and values, and the files chosen for it)
// and the bodies browsers make of it: application/x-www-form-urlencoded,
// multipart/form-data and text/plain, in the form's encoding.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pelmet/charset_labels.hpp"
#include "pelmet/text.hpp"

namespace pelmet {

struct FormFile {
  Text name;         // the file name sent ("report.pdf"); empty when no file was chosen
  std::string type;  // its MIME type; empty for application/octet-stream
  std::string path;  // where its bytes are read from when the body is sent; empty: no bytes
};

struct FormEntry {
  Text name;
  Text value;                    // a string entry's value
  std::optional<FormFile> file;  // a file entry's file
};

enum class FormEnctype { UrlEncoded, Multipart, TextPlain };

// An enctype attribute (or a submitter's formenctype) as browsers read it:
// ASCII case-insensitive; anything else, or none, is urlencoded.
FormEnctype ReadEnctype(const std::optional<Text>& attribute);
// "application/x-www-form-urlencoded", "multipart/form-data", "text/plain".
std::string_view EnctypeName(FormEnctype enctype) noexcept;

// The entries as name=value pairs joined by "&": each name and value in
// `encoding` (the output encoding), every byte but ASCII letters, digits
// and *-._ percent-encoded, a space as "+", and "%26%23N%3B" (an escaped
// "&#N;") for a character the encoding cannot hold. Newlines become CR LF
// first; a file entry gives its file name. The query of a GET form, the
// body of a POST one.
std::string UrlEncodedEntries(std::span<const FormEntry> entries, const Charset& encoding);

// The entries as "name=value" lines, each ended by CR LF, in `encoding`,
// "&#N;" for a character it cannot hold.
std::string TextPlainEntries(std::span<const FormEntry> entries, const Charset& encoding);

// A multipart/form-data body in pieces: bytes, and the files whose contents
// go between them, read when the body is sent (never held whole here).
struct BodyPiece {
  std::string bytes;     // written as they are
  std::string filePath;  // or: the contents of this file
};
struct MultipartBody {
  std::string contentType;  // "multipart/form-data; boundary=..."
  std::vector<BodyPiece> pieces;
};

// The entries as multipart/form-data parts between `boundary` lines: names
// and file names in `encoding` ("&#N;" for what it cannot hold) with CR, LF
// and '"' escaped as %0D, %0A and %22, string values with CR LF newlines,
// a file part's Content-Type its type or application/octet-stream.
MultipartBody MultipartEntries(std::span<const FormEntry> entries, const Charset& encoding, std::string_view boundary);

// A boundary as browsers make them: "----WebKitFormBoundary" and sixteen
// random letters and digits.
std::string NewMultipartBoundary();

}  // namespace pelmet
