/*
 * Hands out page names one at a time. It gives each FILE argument first, moving each out of the
 * vector, then the lines of the list file or standard input as they are asked for. list_ stays set
 * while the list may have lines and becomes null at its end, and both Next and MostNames go by it.
 */
#include "pages/page_list.hpp"

#include <cerrno>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

namespace pelmet::tool {

PageList::PageList(std::vector<std::string> files, const std::optional<std::string>& listFile)
    : files_(std::move(files)) {
  if (!listFile) return;
  if (*listFile == "-") {
    listName_ = "standard input";
    list_ = stdin;
    return;
  }
  listName_ = *listFile;
  opened_.reset(std::fopen(listFile->c_str(), "rb"));
  if (!opened_) throw std::runtime_error("cannot read the list " + listName_ + ": " + std::strerror(errno));
  list_ = opened_.get();
}

std::optional<std::string> PageList::Next() {
  if (nextFile_ < files_.size()) return std::move(files_[nextFile_++]);
  if (!list_) return std::nullopt;
  std::string line;
  char chunk[4096];
  for (;;) {
    if (!std::fgets(chunk, sizeof chunk, list_)) {
      if (std::ferror(list_)) throw std::runtime_error("cannot read the list " + listName_ + ": " + std::strerror(errno));
      // With list_ null, later calls return nothing without reading again.
      list_ = nullptr;  // the end: a last line without LF still names a page
      if (line.empty()) return std::nullopt;
      return line;
    }
    line += chunk;
    // fgets stops at 4095 bytes, so chunks are joined until one ends in LF.
    if (line.back() != '\n') continue;  // a line longer than the chunk
    line.pop_back();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // An empty line, a lone CR included, names nothing and the loop reads on.
    if (!line.empty()) return line;
  }
}

std::size_t PageList::MostNames() const noexcept {
  // While the list is open the count is unknown, so the largest size_t is given; otherwise the
  // FILE arguments not yet taken.
  return list_ ? std::numeric_limits<std::size_t>::max() : files_.size() - nextFile_;
}

}  // namespace pelmet::tool
