#include "warc/warc_record.hpp"

#include <charconv>
#include <string_view>

#include "text/ascii.hpp"

namespace pelmet::tool {

namespace {

// Bounds on a record's header: a line, and all of them.
constexpr std::size_t kLongestHeaderLine = std::size_t{64} << 10;
constexpr std::size_t kLargestHeader = std::size_t{256} << 10;
constexpr std::string_view kRecordStart = "WARC/";
constexpr std::string_view kRecordEnd = "\r\n\r\n";

bool SameName(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

std::string_view Trimmed(std::string_view text) noexcept {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// Text from the archive as a message shows it: printable ASCII, at most `longest` bytes.
std::string Printable(std::string_view text, std::size_t longest) {
  std::string shown;
  for (const char c : text.substr(0, longest)) shown += c >= 0x20 && c < 0x7f ? c : '?';
  return text.size() > longest ? shown + "..." : shown;
}

// A line as a message quotes it.
std::string Shown(std::string_view line) {
  std::string shown = Printable(line, 40);
  for (char& c : shown)
    if (c == '"') c = '?';
  return '"' + shown + '"';
}

// Some writers put the target URI in angle brackets, as the record id is.
std::string WithoutAngleBrackets(const std::string& uri) {
  if (uri.size() >= 2 && uri.front() == '<' && uri.back() == '>') return uri.substr(1, uri.size() - 2);
  return uri;
}

}  // namespace

WarcRecordReader::WarcRecordReader(const std::string& path, std::size_t largestBlock)
    : bytes_(path), largestBlock_(largestBlock) {}

std::optional<std::string> WarcRecordReader::Line(std::size_t longest) {
  std::string line;
  cutLine_.clear();
  for (;;) {
    const std::string_view buffered = bytes_.Buffered();
    if (buffered.empty()) {
      cutLine_ = std::move(line);  // no line feed before the bytes stop: no line
      return std::nullopt;
    }
    const std::size_t feed = buffered.find('\n');
    const std::string_view part = buffered.substr(0, feed);
    if (line.size() < longest) line.append(part.substr(0, longest - line.size()));
    if (feed != std::string_view::npos) {
      bytes_.Consume(feed + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return line;
    }
    bytes_.Consume(buffered.size());
  }
}

bool WarcRecordReader::SkipToRecordStart() {
  bool lineStart = true;
  for (;;) {
    const std::string_view buffered = bytes_.Buffered(kRecordStart.size());
    if (buffered.empty()) {
      // After a break, the bytes start again where a gzip member does.
      if (bytes_.TakeBreak()) {
        lineStart = true;
        continue;
      }
      return false;
    }
    if (lineStart && buffered.starts_with(kRecordStart)) return true;
    const std::size_t feed = buffered.find('\n');
    lineStart = feed != std::string_view::npos;
    bytes_.Consume(lineStart ? feed + 1 : buffered.size());
  }
}

std::size_t WarcRecordReader::Take(std::size_t bytes, std::string* out, bool withinMember) {
  std::size_t taken = 0;
  if (out) out->reserve(bytes);
  while (taken < bytes) {
    std::string_view buffered = bytes_.Buffered();
    if (buffered.empty()) break;
    if (withinMember) {
      if (taken > 0 && bytes_.AtMemberStart()) break;  // the next member's first byte
      buffered = buffered.substr(0, bytes_.BufferedInMember());
    }
    const std::string_view part = buffered.substr(0, bytes - taken);
    if (out) out->append(part);
    bytes_.Consume(part.size());
    taken += part.size();
  }
  return taken;
}

std::string RecordName(const WarcRecord& record) {
  std::string name = "record " + std::to_string(record.number);
  if (!record.targetUri.empty()) return name + " (" + Printable(record.targetUri, 200) + ')';
  if (!record.recordId.empty()) return name + " (" + Printable(record.recordId, 200) + ')';
  return name;
}

SkippedRecord WarcRecordReader::Skipped(const WarcRecord& record, const std::string& why) {
  std::string line = RecordName(record) + ": " + why;
  if (std::optional<std::string> broken = bytes_.TakeBreak()) line += " (" + *broken + ')';
  return {line + "; skipped"};
}

std::optional<std::variant<WarcRecord, SkippedRecord>> WarcRecordReader::Next() {
  for (;;) {
    if (lost_) {
      lost_ = false;
      if (!SkipToRecordStart()) return std::nullopt;
    }
    // Blank lines between records are passed over.
    std::optional<std::string> first;
    bool startsMember = false;
    do {
      startsMember = bytes_.AtMemberStart();
      first = Line(kLongestHeaderLine);
    } while (first && first->empty());
    if (!first) {
      const std::string after = "after record " + std::to_string(records_) + ": ";
      if (std::optional<std::string> broken = bytes_.TakeBreak()) return SkippedRecord{after + *broken + "; skipped"};
      if (!cutLine_.empty()) return SkippedRecord{after + "the bytes end within a line: " + Shown(cutLine_) + "; skipped"};
      return std::nullopt;
    }
    if (!first->starts_with(kRecordStart)) {
      lost_ = true;
      return SkippedRecord{"after record " + std::to_string(records_) + ": no record starts at " + Shown(*first) +
                           "; skipped to the next record"};
    }

    WarcRecord record;
    record.number = ++records_;
    std::optional<std::string> contentLength;
    std::string* lastValue = nullptr;  // a folded line goes on the value before it
    std::size_t headerBytes = first->size();
    for (;;) {
      std::optional<std::string> line = Line(kLongestHeaderLine);
      if (!line) return Skipped(record, "cut short in its header");
      if (line->empty()) break;
      headerBytes += line->size();
      if (headerBytes > kLargestHeader) {
        lost_ = true;
        return Skipped(record, "its header is larger than 256 KiB");
      }
      if ((line->front() == ' ' || line->front() == '\t') && lastValue) {
        *lastValue += ' ';
        *lastValue += Trimmed(*line);
        continue;
      }
      const std::size_t colon = line->find(':');
      if (colon == std::string::npos) {
        lost_ = true;
        return Skipped(record, "a header line without a colon: " + Shown(*line));
      }
      const std::string_view name = Trimmed(std::string_view(*line).substr(0, colon));
      const std::string value(Trimmed(std::string_view(*line).substr(colon + 1)));
      lastValue = nullptr;
      if (SameName(name, "WARC-Type")) lastValue = &(record.type = value);
      else if (SameName(name, "WARC-Target-URI")) lastValue = &(record.targetUri = WithoutAngleBrackets(value));
      else if (SameName(name, "WARC-Date")) lastValue = &(record.date = value);
      else if (SameName(name, "WARC-Record-ID")) lastValue = &(record.recordId = value);
      else if (SameName(name, "Content-Type")) lastValue = &(record.contentType = value);
      else if (SameName(name, "Content-Length")) lastValue = &contentLength.emplace(value);
    }

    std::size_t length = 0;
    if (!contentLength) {
      lost_ = true;
      return Skipped(record, "no Content-Length");
    }
    const auto [end, error] = std::from_chars(contentLength->data(), contentLength->data() + contentLength->size(), length);
    if (contentLength->empty() || error != std::errc() || end != contentLength->data() + contentLength->size()) {
      lost_ = true;
      return Skipped(record, "its Content-Length is no number of bytes: " + Shown(*contentLength));
    }

    const bool wanted = SameName(record.type, "response");
    const bool tooLarge = wanted && length > largestBlock_;
    // A record that starts a gzip member ends in it, as archives are written
    // (a member a record): a block running on into the next member has a
    // Content-Length that lies, and the next member starts the next record.
    const std::size_t taken = Take(length, wanted && !tooLarge ? &record.block : nullptr, startsMember);
    if (taken < length && startsMember && bytes_.AtMemberStart())
      return Skipped(record, "its Content-Length (" + std::to_string(length) + ") runs past the end of its gzip member");
    if (taken < length)
      return Skipped(record,
                     "cut short: its block holds " + std::to_string(taken) + " of its " + std::to_string(length) + " bytes");
    // The block ends with the record: two line ends follow it, then the next
    // record or the end. Anything else is a Content-Length that lies.
    const std::string_view after = bytes_.Buffered(kRecordEnd.size());
    if (after.starts_with(kRecordEnd)) {
      bytes_.Consume(kRecordEnd.size());
    } else {
      // Where the bytes stop (the end, or a break reported next), the last
      // record may lack some of its line ends; a record with more after it
      // may not.
      std::size_t lineEnds = 0;
      while (lineEnds < after.size() && (after[lineEnds] == '\r' || after[lineEnds] == '\n')) ++lineEnds;
      if (after.size() == kRecordEnd.size() || lineEnds < after.size()) {
        lost_ = true;
        return Skipped(record,
                       "its Content-Length (" + std::to_string(length) + ") does not end where the record does");
      }
      bytes_.Consume(lineEnds);
    }
    // A gzip member's check comes after its data: a record is whole once
    // its member has ended well (a record a member, as archives are written).
    if (wanted && !tooLarge && bytes_.Buffered().empty() && bytes_.LastMemberDamaged())
      return Skipped(record, "its gzip member is damaged");
    if (tooLarge)
      return Skipped(record,
                     "its block of " + std::to_string(length) + " bytes is larger than " +
                         std::to_string(largestBlock_ >> 20) + " MiB");
    if (wanted) return record;
  }
}

}  // namespace pelmet::tool
