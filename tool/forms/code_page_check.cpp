#include "forms/code_page_check.hpp"

#include <algorithm>
#include <string>

#include "pelmet/html_form_element.hpp"
#include "pelmet/opt_val.hpp"
#include "text/unicode.hpp"

namespace pelmet::tool {

bool CodePageHolds(const CodePage& codePage, TextView text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (unicode::IsHighSurrogate(text[i]) && i + 1 < text.size() && unicode::IsLowSurrogate(text[i + 1]))
      c = unicode::CombineSurrogates(text[i], text[i + 1]), ++i;
    else if (unicode::IsSurrogate(c))
      return false;  // the query sends a lone half as "?" too
    bytes.clear();
    if (!codePage.Encode(c, bytes)) return false;
  }
  return true;
}

std::vector<Text> FieldsCodePageCannotHold(HTMLForm& form, const CodePage& codePage) {
  std::vector<Text> fields;
  form.FormElements()->ForEach([&](const Ref<Object>& item) {
    auto* element = ExactCast<HTMLFormElement>(item.get());
    if (!element) return;
    bool holds = CodePageHolds(codePage, element->Name()) && CodePageHolds(codePage, element->Value());
    if (holds && element->HasOptions())
      element->Options()->ForEach([&](const Ref<Object>& option) {
        const auto* value = ExactCast<OptVal>(option.get());
        if (value && IsTrue(value->Selected()) && !CodePageHolds(codePage, value->Value())) holds = false;
      });
    if (!holds && std::find(fields.begin(), fields.end(), element->Name()) == fields.end())
      fields.push_back(element->Name());
  });
  return fields;
}

}  // namespace pelmet::tool
