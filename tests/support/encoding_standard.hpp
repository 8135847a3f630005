// The WHATWG Encoding Standard's own data, read from the shared standards
// folder (PELMET_STANDARDS): its table of encodings and labels
// (encodings.json) and its indexes (index-NAME.txt, pointer to code point).
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace pelmet::testing_support {

inline std::string EncodingStandardFile(const std::string& name) {
  return std::string(PELMET_STANDARDS) + "/encoding/" + name;
}

inline std::string LowerAscii(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

struct StandardEncoding {
  std::string name;     // lower case, as pelmet/charset_labels.hpp names encodings
  std::string heading;  // "Legacy single-byte encodings", ...
  std::vector<std::string> labels;
};

// Every encoding of encodings.json, in its order; empty, with a failure
// recorded, when the file cannot be read.
inline std::vector<StandardEncoding> StandardEncodings() {
  std::ifstream in(EncodingStandardFile("encodings.json"));
  if (!in) {
    ADD_FAILURE() << "cannot read " << EncodingStandardFile("encodings.json");
    return {};
  }
  std::vector<StandardEncoding> encodings;
  for (const auto& group : nlohmann::json::parse(in))
    for (const auto& encoding : group.at("encodings"))
      encodings.push_back({LowerAscii(encoding.at("name").get<std::string>()), group.at("heading").get<std::string>(),
                           encoding.at("labels").get<std::vector<std::string>>()});
  return encodings;
}

inline bool IsSingleByte(const StandardEncoding& encoding) {
  return encoding.heading == "Legacy single-byte encodings";
}

// index-NAME.txt as pointer -> code point: "  38\t0x0456\t..." lines, "#"
// comments. Empty, with a failure recorded, when the file cannot be read.
inline std::map<unsigned, char32_t> StandardIndex(const std::string& name) {
  std::ifstream in(EncodingStandardFile("index-" + name + ".txt"));
  if (!in) {
    ADD_FAILURE() << "cannot read " << EncodingStandardFile("index-" + name + ".txt");
    return {};
  }
  std::map<unsigned, char32_t> index;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    unsigned pointer = 0;
    std::string codePoint;
    if (fields >> pointer >> codePoint && codePoint.starts_with("0x"))
      index[pointer] = static_cast<char32_t>(std::stoul(codePoint.substr(2), nullptr, 16));
  }
  if (index.empty()) ADD_FAILURE() << "no pointers in index-" << name << ".txt";
  return index;
}

// The index a single-byte encoding's bytes from 0x80 follow: ISO-8859-8-I
// is ISO-8859-8's bytes in logical order.
inline std::string SingleByteIndexName(std::string_view name) {
  return name == "iso-8859-8-i" ? "iso-8859-8" : std::string(name);
}

}  // namespace pelmet::testing_support
