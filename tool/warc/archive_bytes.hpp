// The bytes of a web archive file as they come: a plain file read as it
// stands, a gzip file inflated member after member (a .warc.gz holds one
// member a record). The file is streamed a buffer at a time, never held
// whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "warc/inflater.hpp"

namespace pelmet::tool {

class ArchiveBytes {
 public:
  // `path` "-" is standard input. Throws std::runtime_error naming the file
  // when it cannot be opened. A file that starts as gzip does (1F 8B) is
  // inflated, whatever its name.
  explicit ArchiveBytes(const std::string& path);

  // At least `want` bytes, unless the archive ends or breaks first (then
  // fewer, maybe none): the bytes not consumed yet, from the next one on.
  std::string_view Buffered(std::size_t want = 1);
  void Consume(std::size_t bytes) noexcept {
    begin_ += bytes;
    consumed_ += bytes;
  }

  // gzip files: whether the next byte is the first of a gzip member, and
  // how many of the bytes buffered belong to the member of the next byte
  // (all of them when no later member has started yet). A plain file has
  // no members: false, and all.
  bool AtMemberStart();
  std::size_t BufferedInMember();

  // Why the bytes stopped short of the end, once: a gzip member damaged or
  // cut, or bytes between members that are no gzip. The bytes then go on
  // from the next member's start, where a record starts again.
  std::optional<std::string> TakeBreak();
  // Whether a break is waiting that damaged the member the last bytes came
  // from (its data or its check), as against bytes between members or a
  // member after them.
  bool LastMemberDamaged() const noexcept { return break_.has_value() && damagedMember_ == lastBytesMember_; }

 private:
  // Adds bytes to the buffer; false when there are none to add (the end,
  // or a break waiting to be taken).
  bool Produce();
  bool ProduceInflated();
  // More of the file behind what is unread; false at its end.
  bool ReadInput();
  // Drops input up to the next gzip member's header, or all of it; returns
  // how many bytes it dropped.
  std::size_t SkipToMemberStart();

  std::string name_;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> opened_{nullptr, std::fclose};
  std::FILE* file_ = nullptr;
  bool atEnd_ = false;  // the file is read to its end

  std::string buffer_;  // bytes produced; those from begin_ on are unread
  std::size_t begin_ = 0;
  std::uint64_t consumed_ = 0;  // bytes consumed since the file's start
  std::uint64_t produced_ = 0;  // bytes produced since the file's start

  // gzip files only.
  std::unique_ptr<Inflater> inflater_;
  std::string input_;  // compressed bytes read, from inputBegin_ on not yet inflated
  std::size_t inputBegin_ = 0;
  bool inMember_ = false;
  std::size_t members_ = 0;
  std::deque<std::uint64_t> memberStarts_;  // where members start among the bytes produced, from consumed_ on
  std::optional<std::string> break_;
  std::size_t damagedMember_ = 0;    // the member the waiting break damaged, from 1; 0 for none
  std::size_t lastBytesMember_ = 0;  // the member the last bytes produced came from
};

}  // namespace pelmet::tool
