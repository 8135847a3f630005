#include "output/encoding_heading.hpp"

namespace pelmet::tool {

std::string EncodingHeading(const PageEncoding& encoding, unsigned codePage) {
  const bool saidByDefault = encoding.source == EncodingSource::Default ||
                             (encoding.source == EncodingSource::Transport && encoding.charset->name == "utf-8");
  if (saidByDefault && codePage == 65001) return {};
  return "Page encoding: " + std::string(encoding.charset->name) + " (from " + SourceText(encoding.source) +
         "); queries in code page " + std::to_string(codePage);
}

}  // namespace pelmet::tool
