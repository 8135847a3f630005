// A run over web archives (--warc): the records of the archives it names,
// one after another, and each response record's page described as a page
// fetched from its target URI is.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "cli/command_line.hpp"
#include "output/page_description.hpp"
#include "pages/page_list.hpp"
#include "warc/warc_record.hpp"

namespace pelmet::tool {

// One piece of a run over archives: a response record to describe, or a
// line saying what was skipped (a warning) or what could not be read at
// all (an error).
struct ArchiveItem {
  std::string archive;  // the archive's name as given
  std::optional<WarcRecord> record;
  std::string warning;
  std::string error;

  // Roughly the memory the item holds, for bounding what is in flight.
  std::size_t Bytes() const noexcept { return record ? record->block.size() : 0; }
};

class ArchiveRecords {
 public:
  // `archives`: the archive files' names ("-" for standard input).
  explicit ArchiveRecords(PageList& archives) : archives_(archives) {}

  // The next item of the run, or nothing after the last archive's last.
  std::optional<ArchiveItem> Next();

 private:
  PageList& archives_;
  std::string archive_;
  std::unique_ptr<WarcRecordReader> reader_;
};

// The record's page described: each --jsonl line of its forms carries
// the record's fields; a record that holds no HTML page gives nothing, one
// that cannot be read a warning naming it. A warning or error item is
// passed on as it is.
PageWork DescribeArchiveItem(ArchiveItem item, const Options& options);

}  // namespace pelmet::tool
