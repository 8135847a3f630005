// A test server run for one test: the recording one
// (tests/dll/web_server.py) or another script that takes the same
// arguments and writes its port file the same way. On 127.0.0.1, on ports
// the system picks, its requests bounded in number and time, and stopped by
// its process id when the test ends, whatever happens.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "support/run_tool.hpp"

namespace pelmet::testing_support {

class TestWebServer {
 public:
  // `script`: a file of the repository.
  explicit TestWebServer(const char* script = "tests/dll/web_server.py") {
    static int count = 0;
    portFile_ = ::testing::TempDir() + "pelmet_web_" + std::to_string(getpid()) + '_' + std::to_string(++count);
    std::remove(portFile_.c_str());
    const std::string path = SourceFile(script);
    pid_ = fork();
    if (pid_ == 0) {
      execlp("python3", "python3", path.c_str(), portFile_.c_str(), "--max-requests", "100", "--max-seconds",
             "120", static_cast<char*>(nullptr));
      _exit(127);
    }
    // Ready once the port file is there (it is written whole, then renamed);
    // a server may first make a certificate and the like, on a busy machine.
    for (int tries = 0; tries < 600 && pid_ > 0; ++tries) {
      if (std::ifstream ports(portFile_); ports >> port_ >> secondPort_) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << "the test web server did not start";
  }
  ~TestWebServer() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    std::remove(portFile_.c_str());
  }
  TestWebServer(const TestWebServer&) = delete;
  TestWebServer& operator=(const TestWebServer&) = delete;

  bool Running() const { return port_ != 0; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  // The port file's second port. web_server.py: a port on this machine
  // where nothing listens.
  std::string RefusedUrl() const { return "http://127.0.0.1:" + std::to_string(secondPort_) + "/"; }
  // hostile_web_server.py: its HTTPS port.
  std::string SecureUrl(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(secondPort_) + path;
  }

  // Every request the server recorded, in order: method, target, headers
  // ([name, value] pairs, in order), body.
  nlohmann::json Records() const {
    const ToolResult got = RunCommand("curl --silent --max-time 10 " + Url("/_records"));
    return got.status == 0 ? nlohmann::json::parse(got.out) : nlohmann::json::array();
  }

 private:
  static ToolResult RunCommand(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get())) out.append(buffer, n);
    const int status = pclose(pipe.release());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
  }

  std::string portFile_;
  pid_t pid_ = -1;
  int port_ = 0;
  int secondPort_ = 0;
};

// One header's value in a record, or "" when it has none.
inline std::string HeaderOf(const nlohmann::json& record, const std::string& name) {
  for (const auto& header : record.at("headers")) {
    std::string lower = header[0].get<std::string>();
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == name) return header[1].get<std::string>();
  }
  return {};
}

}  // namespace pelmet::testing_support
