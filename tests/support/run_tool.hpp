// Runs the pelmet tool as a user would, capturing its output and status.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace pelmet::testing_support {

struct ToolResult {
  int status;
  std::string out;
};

// `redirect` goes after the arguments: "2>&1" to read errors too,
// "2>/dev/null" to keep standard output pure JSON; `before`, before the
// tool (a pipe into it).
inline ToolResult RunTool(const std::string& arguments, const char* redirect = "2>&1", const std::string& before = "") {
  const std::string command = before + PELMET_TOOL + ' ' + arguments + ' ' + redirect;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return {-1, {}};
  std::string out;
  std::array<char, 4096> buffer;
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) out.append(buffer.data(), n);
  const int status = pclose(pipe.release());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// The tool reading by the component's rules (Pelmet.HTMLForm's), for what
// only they give: their notes, code pages, blocks refused and queries.
inline ToolResult RunComponentTool(const std::string& arguments, const char* redirect = "2>&1",
                                   const std::string& before = "") {
  return RunTool("--rules component " + arguments, redirect, before);
}

// Runs the tool with standard input a pipe that `feeder` (a shell command) writes.
inline ToolResult RunToolOnPipe(const std::string& feeder, const std::string& arguments,
                                const char* redirect = "2>&1") {
  return RunTool(arguments, redirect, feeder + " | ");
}

inline std::string Fixture(const char* name) { return std::string(PELMET_FIXTURES) + '/' + name; }

// A file of the repository, such as "README.md" or "examples/sample.html".
inline std::string SourceFile(const char* path) { return std::string(PELMET_FIXTURES) + "/../../" + path; }

// Writes `bytes` to a file of this name, made this process's own, in the
// temporary directory; returns its path.
inline std::string WriteTempPage(const std::string& name, const std::string& bytes) {
  const std::string path = ::testing::TempDir() + "pelmet_" + std::to_string(getpid()) + '_' + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

}  // namespace pelmet::testing_support
