// Writes one JSON document as it goes, so the tool never builds a tree of
// its whole output. The layout is compact, token for token as nlohmann::json's
// dump() writes it (and with its escapes), except that an array may ask for
// each member on a line of its own: a reader can then take a large document
// line by line, and nobody pays for indentation.
#pragma once

#include <cstdint>
#include <cstring>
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
  explicit JsonWriter(std::ostream& out) : out_(&out) {}
  // Keeps everything it writes, for Written: values made apart (on other
  // threads, say) and put into a document later with Preformatted.
  JsonWriter() = default;
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;

  enum class Layout { Compact, MemberPerLine };

  void BeginObject() { Open('{', Layout::Compact); }
  void EndObject() { Close('}'); }
  // MemberPerLine: a line feed before each member and, when there was one,
  // before the closing bracket.
  void BeginArray(Layout layout = Layout::Compact) { Open('[', layout); }
  void EndArray() { Close(']'); }

  // Inside an object, every value follows its key. Inline, so that a
  // literal key is copied with its length known.
  void Key(std::string_view key) {
    // What BeforeValue would do for a member of an object, in one
    // reservation with the key: a comma, a line feed, the quoted key and
    // its colon.
    char* const start = Reserve(key.size() + 5);
    char* out = start;
    Level& level = levels_.back();
    if (level.hasMembers) *out++ = ',';
    level.hasMembers = true;
    if (level.layout == Layout::MemberPerLine) *out++ = '\n';
    *out++ = '"';
    std::memcpy(out, key.data(), key.size());
    out += key.size();
    *out++ = '"';
    *out++ = ':';
    size_ += static_cast<std::size_t>(out - start);
    afterKey_ = true;
  }

  // UTF-16 text written as escaped UTF-8; a lone surrogate becomes U+FFFD.
  void String(TextView text);
  void Bool(bool value) { Scalar(value ? "true" : "false"); }
  void Int(std::int64_t value);
  void Null() { Scalar("null"); }
  // A value another writer wrote, taken as it stands.
  void Preformatted(std::string_view value) {
    Scalar(value);
    FlushWhenFull();
  }

  // What a writer without a stream holds; Clear starts it afresh.
  std::string_view Written() const noexcept { return {buffer_.get(), size_}; }
  void Clear() noexcept {
    size_ = 0;
    levels_.clear();
    afterKey_ = false;
  }

  // Ends the document with a line feed and hands everything to the stream.
  void EndDocument();
  void Flush();

 private:
  struct Level {
    bool hasMembers;
    Layout layout;
  };

  // Inline, like the keys: a form's JSON opens and closes thousands of them.
  void Open(char bracket, Layout layout) {
    BeforeValue();
    *Reserve(1) = bracket;
    ++size_;
    levels_.push_back({false, layout});
  }
  void Close(char bracket) {
    const Level level = levels_.back();
    levels_.pop_back();
    char* const start = Reserve(2);
    char* out = start;
    if (level.hasMembers && level.layout == Layout::MemberPerLine) *out++ = '\n';
    *out++ = bracket;
    size_ += static_cast<std::size_t>(out - start);
    FlushWhenFull();
  }
  void Scalar(std::string_view text) {
    BeforeValue();
    Append(text);
  }
  // Members are separated by ","; a value right after its key takes nothing.
  void BeforeValue() {
    if (afterKey_) {
      afterKey_ = false;
      return;
    }
    SeparateMember();
  }
  // The separator of a value that has no key: an array's member or the document.
  void SeparateMember();
  // A full buffer of about a megabyte goes to the stream.
  static constexpr std::size_t kFlushAt = 1 << 20;
  void FlushWhenFull() {
    if (out_ && size_ >= kFlushAt) Flush();
  }
  // Room for `bytes` more bytes at the end of the buffer; returns where they go.
  char* Reserve(std::size_t bytes) {
    if (capacity_ - size_ < bytes) Grow(bytes);
    return buffer_.get() + size_;
  }
  void Grow(std::size_t bytes);
  void Append(std::string_view text) {
    std::memcpy(Reserve(text.size()), text.data(), text.size());
    size_ += text.size();
  }

  std::ostream* out_ = nullptr;
  std::unique_ptr<char[]> buffer_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  std::vector<Level> levels_;  // one per open object or array
  bool afterKey_ = false;
};

}  // namespace pelmet::tool
