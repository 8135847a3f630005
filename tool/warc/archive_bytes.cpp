/*
 * Streams an archive file as bytes to be read. ReadInput fills input_ from the file a block at a
 * time, and Produce moves those bytes into buffer_ as they stand or, for gzip, inflates them.
 * Buffered and Consume then let the reader take them. For gzip, each member's start is kept in
 * memberStarts_ as a position among the bytes produced, which AtMemberStart and BufferedInMember
 * compare with consumed_. A damaged or cut member, or bytes that are no gzip, stops Produce with a
 * break; after TakeBreak, inflating goes on from the next member header.
 */
#include "warc/archive_bytes.hpp"

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace pelmet::tool {

namespace {

// 65,536 bytes, the size of each read and of the most one ProduceInflated call adds.
constexpr std::size_t kBlock = std::size_t{1} << 16;
constexpr char kGzipMagic[] = {'\x1f', '\x8b', '\x08'};  // ID1, ID2 and deflate, the only method

}  // namespace

ArchiveBytes::ArchiveBytes(const std::string& path) : name_(path == "-" ? "standard input" : path) {
  if (path == "-") {
    file_ = stdin;
  } else {
    opened_.reset(std::fopen(path.c_str(), "rb"));
    if (!opened_) throw std::runtime_error("cannot read " + path + ": " + std::strerror(errno));
    file_ = opened_.get();
  }
  ReadInput();
  // Only the first two bytes of the first block decide gzip; a file shorter than two bytes is read
  // plain.
  if (input_.size() >= 2 && input_.compare(0, 2, kGzipMagic, 2) == 0) inflater_ = std::make_unique<Inflater>(15 + 16);
}

bool ArchiveBytes::ReadInput() {
  if (atEnd_) return false;
  if (inputBegin_ > 0) {  // what was taken goes: the input holds a block and what is left of the one before
    input_.erase(0, inputBegin_);
    inputBegin_ = 0;
  }
  const std::size_t at = input_.size();
  input_.resize(at + kBlock);
  const std::size_t got = std::fread(input_.data() + at, 1, kBlock, file_);
  input_.resize(at + got);
  // No bytes and no error is the end; atEnd_ then makes later calls return false without reading.
  if (got == 0) {
    if (std::ferror(file_)) throw std::runtime_error("cannot read " + name_ + ": " + std::strerror(errno));
    atEnd_ = true;
  }
  return got > 0;
}

std::string_view ArchiveBytes::Buffered(std::size_t want) {
  // One Produce may add fewer bytes than asked, hence the loop; when Produce adds none, the view
  // comes back shorter than `want`.
  while (buffer_.size() - begin_ < want) {
    if (begin_ > 0) {  // keep the unread bytes at the front: the buffer stays the size of what is asked
      buffer_.erase(0, begin_);
      begin_ = 0;
    }
    if (!Produce()) break;
  }
  return std::string_view(buffer_).substr(begin_);
}

bool ArchiveBytes::AtMemberStart() {
  if (!inflater_) return false;
  Buffered();  // the member of the next byte has started
  while (!memberStarts_.empty() && memberStarts_.front() < consumed_) memberStarts_.pop_front();
  return !memberStarts_.empty() && memberStarts_.front() == consumed_;
}

std::size_t ArchiveBytes::BufferedInMember() {
  const std::size_t buffered = buffer_.size() - begin_;
  for (const std::uint64_t start : memberStarts_)
    if (start > consumed_) return static_cast<std::size_t>(std::min<std::uint64_t>(start - consumed_, buffered));
  return buffered;
}

std::optional<std::string> ArchiveBytes::TakeBreak() {
  std::optional<std::string> taken = std::move(break_);
  // A moved-from optional still holds a value, so the reset is needed for the break to be given
  // once.
  break_.reset();
  return taken;
}

bool ArchiveBytes::Produce() {
  // A waiting break stops production, so Buffered gives no more until TakeBreak is called.
  if (break_) return false;
  if (inflater_) return ProduceInflated();
  // Plain: the input is the bytes.
  if (inputBegin_ == input_.size() && !ReadInput()) return false;
  produced_ += input_.size() - inputBegin_;
  buffer_.append(input_, inputBegin_);
  inputBegin_ = input_.size();
  return true;
}

std::size_t ArchiveBytes::SkipToMemberStart() {
  std::size_t skipped = 0;
  for (;;) {
    const std::string_view input = std::string_view(input_).substr(inputBegin_);
    // Looks for all three header bytes, deflate method included.
    const std::size_t at = input.find(std::string_view(kGzipMagic, sizeof kGzipMagic));
    if (at != std::string_view::npos) {
      inputBegin_ += at;
      return skipped + at;
    }
    // Keep the last two bytes: a header may straddle two reads.
    if (input.size() > 2) {
      // With 100 bytes and no header, 98 count as skipped and the last two stay for the next
      // search.
      skipped += input.size() - 2;
      inputBegin_ = input_.size() - 2;
    }
    if (!ReadInput()) {
      // At the file's end the kept bytes are dropped and counted as well.
      skipped += input_.size() - inputBegin_;
      inputBegin_ = input_.size();
      return skipped;
    }
  }
}

bool ArchiveBytes::ProduceInflated() {
  z_stream& stream = inflater_->Stream();
  const std::size_t before = buffer_.size();
  buffer_.resize(before + kBlock);
  std::size_t produced = 0;
  // inflate can take input without giving output, so the loop runs until some bytes come out or a
  // break or the end stops it.
  while (produced == 0) {
    if (inputBegin_ == input_.size() && !ReadInput()) {
      if (inMember_) {
        inMember_ = false;
        break_ = "gzip member " + std::to_string(members_) + " is cut short at the end of the file";
        damagedMember_ = members_;
      }
      break;
    }
    if (!inMember_) {
      // A member starts here, or the bytes are no gzip: then the next member.
      if (input_.size() - inputBegin_ < sizeof kGzipMagic) ReadInput();
      if (input_.compare(inputBegin_, sizeof kGzipMagic, kGzipMagic, sizeof kGzipMagic) != 0) {
        const std::size_t skipped = SkipToMemberStart();
        break_ = std::to_string(skipped) + " bytes after gzip member " + std::to_string(members_) +
                 " are no gzip member";
        damagedMember_ = 0;
        break;
      }
      inflater_->Reset();
      inMember_ = true;
      // produced_ counts bytes from earlier calls and `produced` this call's so far, so the start
      // is a position among all bytes produced.
      memberStarts_.push_back(produced_ + produced);
      ++members_;
    }
    stream.next_in = reinterpret_cast<Bytef*>(input_.data() + inputBegin_);
    stream.avail_in = static_cast<uInt>(input_.size() - inputBegin_);
    stream.next_out = reinterpret_cast<Bytef*>(buffer_.data() + before + produced);
    stream.avail_out = static_cast<uInt>(kBlock - produced);
    const int result = inflate(&stream, Z_NO_FLUSH);
    inputBegin_ = input_.size() - stream.avail_in;
    produced = kBlock - stream.avail_out;
    // The member ends; the next pass checks the following bytes for a new header.
    if (result == Z_STREAM_END) {
      inMember_ = false;
    } else if (result == Z_DATA_ERROR || result == Z_NEED_DICT) {
      inMember_ = false;
      break_ = "gzip member " + std::to_string(members_) + " is damaged" +
               (stream.msg ? std::string(" (") + stream.msg + ')' : std::string());
      damagedMember_ = members_;
      ++inputBegin_;  // past this member's header, to look for the next one
      SkipToMemberStart();
      break;
    } else if (result == Z_MEM_ERROR) {
      throw std::bad_alloc();
    }
  }
  // Cut back to what was produced; a call that produced nothing leaves the buffer as it was.
  buffer_.resize(before + produced);
  produced_ += produced;
  if (produced > 0) lastBytesMember_ = members_;
  return produced > 0;
}

}  // namespace pelmet::tool
