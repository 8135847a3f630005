// Web archive records read one at a time from an archive's bytes: the
// header fields the tool uses and, for response records, the block.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <variant>

#include "warc/archive_bytes.hpp"

namespace pelmet::tool {

struct WarcRecord {
  std::size_t number = 0;  // in its archive, from 1, counting every record
  std::string type;        // WARC-Type: "response", "request", "warcinfo", ...
  std::string targetUri;   // WARC-Target-URI, without the angle brackets some writers add
  std::string date;        // WARC-Date
  std::string recordId;    // WARC-Record-ID
  std::string contentType;  // of the block: "application/http; msgtype=response" for an HTTP response
  std::string block;       // response records only; empty for the others, which are skipped unread
};

// "record 3 (http://example.com/)": the record's number and, when known,
// its target URI (else its id), as messages name it; what is not
// printable ASCII shows as "?", so that a record sends nothing to the
// terminal.
std::string RecordName(const WarcRecord& record);

// A record that could not be read, in one line: which record, and why. The
// reading goes on at the next record.
struct SkippedRecord {
  std::string why;
};

class WarcRecordReader {
 public:
  // Opens the archive (ArchiveBytes); `largestBlock` bounds what a record's
  // block may hold, a larger one is skipped unread.
  WarcRecordReader(const std::string& path, std::size_t largestBlock);

  // The next response record, or the next record skipped and why, or
  // nothing at the end of the archive. Records of other types are passed
  // over. Throws std::runtime_error when the file cannot be read.
  std::optional<std::variant<WarcRecord, SkippedRecord>> Next();

 private:
  // A line without its line end, at most `longest` bytes of it (the rest is
  // dropped); nothing when the bytes end or break before a line feed (what
  // there was is then in cutLine_).
  std::optional<std::string> Line(std::size_t longest);
  // Passes over lines up to the next that starts a record ("WARC/"), left
  // unread; false when there is none.
  bool SkipToRecordStart();
  // Takes `bytes` bytes into `out` (or drops them when `out` is null);
  // returns how many there were before the end or a break, or, when
  // `withinMember`, before the next gzip member.
  std::size_t Take(std::size_t bytes, std::string* out, bool withinMember);
  // The record, named, and why it is skipped; a break waiting is named too.
  SkippedRecord Skipped(const WarcRecord& record, const std::string& why);

  ArchiveBytes bytes_;
  std::size_t largestBlock_;
  std::size_t records_ = 0;
  std::string cutLine_;
  bool lost_ = false;  // the last record ended somewhere unknown: look for the next record's start
};

}  // namespace pelmet::tool
