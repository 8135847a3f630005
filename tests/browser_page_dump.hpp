// Every field of a page read by browser rules, one line per form, control
// and option, for tests that compare two readings of the same page.
#pragma once

#include <optional>
#include <string>

#include "pelmet/browser_forms.hpp"
#include "tree_dump.hpp"

namespace pelmet::testing {

// An absent value prints as "-" and a present one in brackets, so an absent field and an empty one
// ("[]") read differently.
inline std::string DumpOptional(const std::optional<Text>& text) { return text ? "[" + Utf8(*text) + "]" : "-"; }

// Forms start at column zero, controls one space in and options two, so nesting shows by
// indentation. The control's flags print as one run of numbers with no separator between them, and
// each form's and control's position follows "@".
inline std::string DumpPage(const BrowserPage& page) {
  // The base line comes first and appears exactly once, even on a page with no forms.
  std::string out = "base " + DumpOptional(page.baseHref) + "\n";
  for (const BrowserForm& form : page.forms) {
    out += "form " + Utf8(form.id) + "|" + Utf8(form.name) + "|" + DumpOptional(form.action) +
           DumpOptional(form.method) + DumpOptional(form.enctype) + DumpOptional(form.acceptCharset) + " @" +
           std::to_string(form.position) + "\n";
    // Controls are written in the order the form holds them, so a change of order alone changes
    // the dump.
    for (const BrowserControl& control : form.controls) {
      out += " " + Utf8(control.tag) + "|" + Utf8(control.type) + "|" + Utf8(control.name) + "|" + Utf8(control.id) +
             "|" + Utf8(control.value) + "|" + std::to_string(control.checked) + std::to_string(control.multiple) +
             std::to_string(control.disabled) + std::to_string(control.inDatalist) +
             std::to_string(control.isSelectButton) + std::to_string(control.rightToLeft) +
             DumpOptional(control.dirName) + DumpOptional(control.formAction) + DumpOptional(control.formMethod) +
             DumpOptional(control.formEnctype) + " @" + std::to_string(control.position) + "\n";
      // A control's options follow it directly, before the next control's line.
      for (const BrowserOption& option : control.options)
        out += "  option " + Utf8(option.value) + "|" + Utf8(option.label) + "|" + std::to_string(option.selected) +
               std::to_string(option.disabled) + "\n";
    }
  }
  return out;
}

}  // namespace pelmet::testing
