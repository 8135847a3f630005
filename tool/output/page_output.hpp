// What the output holds around one page's form descriptions, in each
// layout: the heading or document around them, and between them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "cli/command_line.hpp"
#include "pages/page_encoding.hpp"

namespace pelmet::tool {

class PageOutput {
 public:
  // `name` is the page's name as given ("-" for standard input); `rules`,
  // when given, is what JSON documents say the forms were read by;
  // `recordMembers`, JSON members (each after a comma) that each of
  // JsonLines' lines carries after "page": a web archive's record's.
  PageOutput(OutputLayout layout, std::string_view name, std::string_view rules = {},
             std::string_view recordMembers = {});

  // Before the first form: ReadableEach's heading, a JSON document's start,
  // and what the page was read in and its queries are escaped in.
  void Begin(std::string& out, const PageEncoding& encoding, unsigned codePage) const;
  // One form's description (FormDescriber's, in the layout's format).
  void Form(std::string& out, std::string_view description);
  // After the last form. `unclosedLine`: where the walk ended at a form tag
  // without closing tag. `chosen`: only the --form block was described,
  // which the readable output shows alone.
  void End(std::string& out, std::optional<std::size_t> unclosedLine, bool chosen) const;

 private:
  // ',"rules":...' where the rules are named.
  void AppendRulesJson(std::string& out) const;

  OutputLayout layout_;
  std::string name_;  // JSON: the quoted string; readable: as the heading shows it
  std::string rules_;
  std::string recordMembers_;
  std::size_t forms_ = 0;
};

}  // namespace pelmet::tool
