// Runs the pelmet tool as a user would, capturing its output and status.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

namespace pelmet::testing_support {

struct ToolResult {
  int status;
  std::string out;
};

// `redirect` goes after the arguments: "2>&1" to read errors too,
// "2>/dev/null" to keep standard output pure JSON.
inline ToolResult RunTool(const std::string& arguments, const char* redirect = "2>&1") {
  const std::string command = std::string(PELMET_TOOL) + ' ' + arguments + ' ' + redirect;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return {-1, {}};
  std::string out;
  std::array<char, 4096> buffer;
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) out.append(buffer.data(), n);
  const int status = pclose(pipe.release());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

inline std::string Fixture(const char* name) { return std::string(PELMET_FIXTURES) + '/' + name; }

}  // namespace pelmet::testing_support
