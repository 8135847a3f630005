// Which elements keep which of their attributes in a tree that keeps form
// text, or the forms.
#include "browser/document.hpp"

namespace pelmet::browser {

bool KeepsAllAttributes(Namespace ns, Tag tag) noexcept {
  if (ns != Namespace::Html) return true;
  switch (tag) {
    // Read by the form rules.
    case Tag::Form: case Tag::Input: case Tag::Button: case Tag::Select: case Tag::Textarea: case Tag::Option:
    case Tag::Optgroup: case Tag::Fieldset: case Tag::Base:
    // Form-associated: the parser's form pointer passes over one that names its form.
    case Tag::Object: case Tag::Output:
    // Read by the tree rules: formatting elements are compared by their
    // attributes and cloned with them; html and body gain those of later tags.
    case Tag::A: case Tag::B: case Tag::Big: case Tag::Code: case Tag::Em: case Tag::Font: case Tag::I:
    case Tag::Nobr: case Tag::S: case Tag::Small: case Tag::Strike: case Tag::Strong: case Tag::Tt: case Tag::U:
    case Tag::Html: case Tag::Body:
      return true;
    default:
      return false;
  }
}

bool KeepsFormRuleAttributesOnly(Namespace ns, Tag tag) noexcept {
  if (ns != Namespace::Html) return false;
  switch (tag) {
    case Tag::Form: case Tag::Input: case Tag::Button: case Tag::Select: case Tag::Textarea: case Tag::Option:
    case Tag::Optgroup: case Tag::Fieldset: case Tag::Base: case Tag::Object: case Tag::Output:
      return true;
    default:
      return false;
  }
}

bool IsReadByFormRules(TextView name) noexcept {
  static constexpr TextView kRead[] = {
      u"id", u"name", u"form", u"disabled",                                    // any of them
      u"action", u"method", u"enctype", u"accept-charset",                     // forms
      u"href",                                                                 // base
      u"type", u"value", u"min", u"max", u"step", u"multiple", u"checked",    // controls
      u"dirname", u"dir", u"formaction", u"formmethod", u"formenctype", u"size",
      u"label", u"selected",                                                   // options
  };
  for (const TextView read : kRead)
    if (name == read) return true;
  return false;
}

}  // namespace pelmet::browser
