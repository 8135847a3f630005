/*
 * Walks the archives a PageList names, turning each WARC record into an ArchiveItem, then turns
 * each item into a PageWork as a fetched page would be. An archive that cannot be opened, or can
 * no longer be read, gives one item with an error, then the next archive follows. A skipped record
 * gives an item with a warning. A response that is not HTML gives a PageWork with nothing but its
 * name.
 */
#include "warc/archive_records.hpp"

#include <stdexcept>
#include <utility>
#include <variant>

#include "cli/exit_status.hpp"
#include "http/http_session.hpp"
#include "io/json_writer.hpp"
#include "io/utf8.hpp"
#include "pages/page_loading.hpp"
#include "warc/http_response.hpp"

namespace pelmet::tool {

namespace {

// The record's fields as JSON members, each after a comma.
std::string RecordMembers(const WarcRecord& record, long httpStatus) {
  JsonWriter json;
  json.BeginObject();
  json.Key("warc_target_uri");
  json.String(DecodeUtf8(record.targetUri));
  json.Key("warc_date");
  json.String(DecodeUtf8(record.date));
  json.Key("warc_record_id");
  json.String(DecodeUtf8(record.recordId));
  json.Key("http_status");
  json.Int(httpStatus);
  json.EndObject();
  const std::string_view object = json.Written();
  // Drops the braces and puts a comma first, so the members can follow another object's: {"a":1}
  // becomes ,"a":1.
  return ',' + std::string(object.substr(1, object.size() - 2));
}

// "a.warc: record 3 (http://example.com/)", for warnings.
std::string RecordNamed(const std::string& archive, const WarcRecord& record) {
  return archive + ": " + RecordName(record);
}

}  // namespace

std::optional<ArchiveItem> ArchiveRecords::Next() {
  for (;;) {
    // A null reader_ means the next archive is due: at the start, at an archive's end, or after a
    // read error.
    if (!reader_) {
      std::optional<std::string> name = archives_.Next();
      if (!name) return std::nullopt;
      archive_ = std::move(*name);
      try {
        reader_ = std::make_unique<WarcRecordReader>(archive_, kLargestBody);
      } catch (const std::runtime_error& error) {
        return ArchiveItem{archive_, std::nullopt, {}, error.what()};
      }
    }
    try {
      std::optional<std::variant<WarcRecord, SkippedRecord>> next = reader_->Next();
      if (!next) {
        reader_.reset();
        continue;
      }
      if (SkippedRecord* skipped = std::get_if<SkippedRecord>(&*next))
        return ArchiveItem{archive_, std::nullopt, archive_ + ": " + skipped->why, {}};
      return ArchiveItem{archive_, std::move(std::get<WarcRecord>(*next)), {}, {}};
    } catch (const std::runtime_error& error) {  // the file cannot be read on
      reader_.reset();
      return ArchiveItem{archive_, std::nullopt, {}, error.what()};
    }
  }
}

PageWork DescribeArchiveItem(ArchiveItem item, const Options& options) {
  if (!item.record) {
    PageWork page;
    page.name = std::move(item.archive);
    page.warning = std::move(item.warning);
    page.error = std::move(item.error);
    // An item with only a warning keeps status 0.
    if (!page.error.empty()) page.status = kPageFailed;
    return page;
  }
  WarcRecord& record = *item.record;
  ArchivedResponse response;
  try {
    response = ReadHttpResponse(std::move(record.block), kLargestBody);
  } catch (const ResponseError& error) {
    PageWork page;
    page.name = std::move(item.archive);
    page.warning = RecordNamed(page.name, record) + ": " + error.what() + "; skipped";
    // An unreadable HTTP response is a warning, not an error, so this PageWork keeps status 0.
    return page;
  }
  if (!IsHtml(response)) {
    PageWork nothing;  // no page: no forms, nothing to say
    nothing.name = std::move(item.archive);
    return nothing;
  }
  const long status = response.status;
  // The page as if fetched from the record's address: its charset is the
  // transport's, and its address the base of its relative actions.
  LoadedPage loaded =
      DecodeResponse({status, record.targetUri, std::move(response.contentType), std::move(response.body), {}}, options);
  std::string warning = std::move(loaded.warning);
  // Taken out before DescribeLoadedPage so that it is named by archive and record rather than by
  // the archive alone.
  loaded.warning.clear();
  PageWork page = DescribeLoadedPage(item.archive, std::move(loaded), options, RecordMembers(record, status));
  if (!warning.empty()) page.warning = RecordNamed(item.archive, record) + ": " + warning;
  return page;
}

}  // namespace pelmet::tool
