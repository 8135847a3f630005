// Holds the core's browser rules to what headless chromium sent
// (record_requests.js): for every record, the same page read in the same
// encoding, the same form and submitter, the same files, and the request
// the core prepares compared byte for byte (method, URL, Content-Type,
// body; a multipart body with chromium's own boundary).
//
//   compare_requests RECORDS.jsonl ROOT UPLOADS [KNOWN]
//
// KNOWN lists the forms known to differ, a line each: "PAGE FORM reason".
// Prints a line for each record that differs and is not known to, and for
// each known difference that is gone (the list must stay true), then
// "REPORT browser-requests checks=N failures=M"; exits 1 on any failure.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "pelmet/browser_forms.hpp"
#include "pelmet/decoders.hpp"
#include "pelmet/page_encoding.hpp"
#include "text/unicode.hpp"

namespace {

using namespace pelmet;
using nlohmann::json;

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string Base64Decoded(const std::string& text) {
  static const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  unsigned buffer = 0;
  int bits = 0;
  for (const char c : text) {
    const auto at = kAlphabet.find(c);
    if (at == std::string::npos) continue;
    buffer = (buffer << 6) | static_cast<unsigned>(at);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
    }
  }
  return out;
}

std::string Utf8(TextView text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (unicode::IsHighSurrogate(text[i]) && i + 1 < text.size() && unicode::IsLowSurrogate(text[i + 1])) {
      c = unicode::CombineSurrogates(text[i], text[i + 1]);
      ++i;
    }
    unicode::AppendUtf8(out, c);
  }
  return out;
}

Text Utf16(const std::string& utf8) { return Decode(*CharsetByLabel("utf-8"), utf8); }

// Bytes as a test line shows them: printable ASCII as it is, the rest \xNN.
std::string Shown(const std::string& bytes) {
  std::string out;
  char escape[8];
  for (const unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      std::snprintf(escape, sizeof escape, "\\x%02X", c);
      out += escape;
    }
  }
  return out;
}

struct Page {
  BrowserPage read;
  const Charset* encoding;
};

const Page& ReadPage(std::map<std::string, Page>& pages, const std::filesystem::path& root, const json& record) {
  const std::string name = record.at("page").get<std::string>();
  if (const auto found = pages.find(name); found != pages.end()) return found->second;
  const std::string bytes = ReadFile(root / name);
  // Read as the browser was told to: a byte-order mark, else the charset the
  // server named, else the page's <meta>, else UTF-8.
  const Charset* transport = nullptr;
  if (record.contains("charset") && record.at("charset").is_string())
    transport = CharsetByLabel(record.at("charset").get<std::string>());
  const PageEncoding encoding = ChoosePageEncoding(bytes, nullptr, transport);
  const Text text = Decode(*encoding.charset, std::string_view(bytes).substr(ByteOrderMarkLength(encoding)));
  return pages.emplace(name, Page{ReadBrowserPage(text), encoding.charset}).first->second;
}

// The files the recorder set on the form's file inputs: the uploads in
// order of name, all of them on one that takes several, else one each in turn.
std::vector<ChosenFile> FilesOf(const BrowserForm& form, const std::vector<std::filesystem::path>& uploads) {
  std::vector<ChosenFile> files;
  std::size_t next = 0;
  for (const BrowserControl& control : form.controls) {
    if (control.tag != u"input" || control.type != u"file" || uploads.empty()) continue;
    auto add = [&](const std::filesystem::path& path) {
      const std::string name = path.filename().string();
      files.push_back({control.name, FormFile{Utf16(name), name.ends_with(".txt") ? "text/plain" : "", path.string()}});
    };
    if (control.multiple)
      for (const auto& path : uploads) add(path);
    else
      add(uploads[next++ % uploads.size()]);
  }
  return files;
}

std::string BodyBytes(const BrowserRequest& request) {
  std::string body;
  for (const BodyPiece& piece : request.body) body += piece.filePath.empty() ? piece.bytes : ReadFile(piece.filePath);
  return body;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: compare_requests RECORDS.jsonl ROOT UPLOADS [KNOWN]\n";
    return 2;
  }
  const std::filesystem::path root = argv[2];
  // page and form -> whether it was seen to differ
  std::map<std::pair<std::string, std::size_t>, bool> known;
  if (argc > 4) {
    std::ifstream list(argv[4]);
    for (std::string line; std::getline(list, line);) {
      std::istringstream fields(line);
      std::string page;
      std::size_t form = 0;
      if (line.empty() || line[0] == '#' || !(fields >> page >> form)) continue;
      known[{page, form}] = false;
    }
  }
  std::set<std::string> pagesSeen;
  std::vector<std::filesystem::path> uploads;
  for (const auto& entry : std::filesystem::directory_iterator(argv[3])) uploads.push_back(entry.path());
  std::sort(uploads.begin(), uploads.end(), [](const auto& a, const auto& b) { return a.filename().string() < b.filename().string(); });

  std::ifstream records(argv[1]);
  std::map<std::string, Page> pages;
  std::size_t checks = 0, failures = 0;
  for (std::string line; std::getline(records, line);) {
    if (line.empty()) continue;
    const json record = json::parse(line);
    if (record.at("method").is_null()) continue;  // nothing was sent
    ++checks;
    const Page& page = ReadPage(pages, root, record);
    const std::string pagePath = record.at("page").get<std::string>();
    const std::size_t formIndex = record.at("form").get<std::size_t>();
    std::string why;
    std::string expected, got;
    if (formIndex > page.read.forms.size()) {
      why = "the page has " + std::to_string(page.read.forms.size()) + " forms";
    } else {
      const BrowserForm& form = page.read.forms[formIndex - 1];
      BrowserSubmission submission;
      submission.files = FilesOf(form, uploads);
      if (!record.at("submitter").is_null()) {
        const std::size_t wanted = record.at("submitter").get<std::size_t>();
        std::size_t seen = 0;
        for (const BrowserControl& control : form.controls)
          if (control.IsSubmitButton() && ++seen == wanted) submission.submitter = &control;
        if (!submission.submitter) why = "no submit button " + std::to_string(wanted);
        const bool mouse = record.value("click", json()).is_string() && record.at("click") == "mouse";
        submission.x = mouse ? 3 : 0;
        submission.y = mouse ? 4 : 0;
      } else if (record.value("implicit", json()) == "enter") {
        submission.submitter = form.DefaultButton();
      }
      if (why.empty()) {
        const std::string url = record.at("url").get<std::string>();
        const std::size_t origin = url.find('/', url.find("//") + 2);
        const std::string pageUrl = url.substr(0, origin) + "/" + pagePath;
        const std::string boundary = record.value("boundary", json()).is_string() ? record.at("boundary").get<std::string>() : "";
        const BrowserRequest request =
            PrepareBrowserRequest(page.read, form, submission, Utf16(pageUrl), *page.encoding, boundary);
        const std::string contentType = record.at("content_type").is_string() ? record.at("content_type").get<std::string>() : "";
        expected = record.at("method").get<std::string>() + " " + url + " | " + contentType + " | " +
                   Base64Decoded(record.at("body_base64").get<std::string>());
        got = request.method + " " + Utf8(request.url) + " | " + request.contentType + " | " + BodyBytes(request);
        if (request.method == "GET") got = request.method + " " + Utf8(request.url) + " |  | ";
        if (expected != got) why = "differs";
      }
    }
    pagesSeen.insert(pagePath);
    if (why.empty()) continue;
    if (const auto listed = known.find({pagePath, formIndex}); listed != known.end()) {
      listed->second = true;
      continue;
    }
    ++failures;
    {
      std::cout << "not ok - " << pagePath << " form " << formIndex << " submitter "
                << (record.at("submitter").is_null() ? std::string("implicit") : record.at("submitter").dump()) << ": "
                << why << "\n";
      if (!expected.empty()) std::cout << "  chromium: " << Shown(expected) << "\n  core:     " << Shown(got) << "\n";
    }
  }
  for (const auto& [form, differed] : known) {
    if (differed || !pagesSeen.contains(form.first)) continue;
    ++failures;
    std::cout << "not ok - " << form.first << " form " << form.second << " is listed as differing but agrees\n";
  }
  std::cout << "REPORT browser-requests checks=" << checks << " failures=" << failures << "\n";
  return failures == 0 ? 0 : 1;
}
