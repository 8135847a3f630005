// Writes one JSON document as it goes, so the tool never builds a tree of
// its whole output. The layout is compact, token for token as nlohmann::json's
// dump() writes it (and with its escapes), except that an array may ask for
// each member on a line of its own: a reader can then take a large document
// line by line, and nobody pays for indentation.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "pelmet/text.hpp"

namespace pelmet::tool {

class JsonWriter {
 public:
  // Nothing reaches `out` before EndDocument or Flush, but full buffers of
  // about a megabyte; what is left at destruction is dropped.
  explicit JsonWriter(std::ostream& out) : out_(out) {}
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;

  enum class Layout { Compact, MemberPerLine };

  void BeginObject() { Open('{', Layout::Compact); }
  void EndObject() { Close('}'); }
  // MemberPerLine: a line feed before each member and, when there was one,
  // before the closing bracket.
  void BeginArray(Layout layout = Layout::Compact) { Open('[', layout); }
  void EndArray() { Close(']'); }

  // Inside an object, every value follows its key.
  void Key(std::string_view key);

  // UTF-16 text written as escaped UTF-8; a lone surrogate becomes U+FFFD.
  void String(TextView text);
  void Bool(bool value) { Scalar(value ? "true" : "false"); }
  void Int(std::int64_t value);
  void Null() { Scalar("null"); }

  // Ends the document with a line feed and hands everything to the stream.
  void EndDocument();
  void Flush();

 private:
  struct Level {
    bool hasMembers;
    Layout layout;
  };

  void Open(char bracket, Layout layout);
  void Close(char bracket);
  void Scalar(std::string_view text);
  void BeforeValue();
  void FlushWhenFull();
  // Room for `bytes` more bytes at the end of the buffer; returns where they go.
  char* Reserve(std::size_t bytes);
  void Append(std::string_view text);

  std::ostream& out_;
  std::unique_ptr<char[]> buffer_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  std::vector<Level> levels_;  // one per open object or array
  bool afterKey_ = false;
};

}  // namespace pelmet::tool
