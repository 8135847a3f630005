// The names of the pages a run reads, in order: the FILE arguments, then
// the lines of the --files-from list, taken one at a time so that a list of
// any length costs the memory of one line.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pelmet::tool {

class PageList {
 public:
  // `listFile` "-" is standard input. Throws std::runtime_error when the
  // list cannot be opened.
  PageList(std::vector<std::string> files, const std::optional<std::string>& listFile);

  // The next page's name, or nothing after the last. Empty lines of the
  // list name no page; a line's CR before its LF is dropped (a list saved
  // with CR LF line ends). Throws std::runtime_error when the list cannot
  // be read.
  std::optional<std::string> Next();

  // How many names there are at most, where that is known before they are taken.
  std::size_t MostNames() const noexcept;

 private:
  std::vector<std::string> files_;
  std::size_t nextFile_ = 0;
  std::string listName_;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> opened_{nullptr, std::fclose};
  std::FILE* list_ = nullptr;
};

}  // namespace pelmet::tool
