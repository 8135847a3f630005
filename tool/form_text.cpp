#include "form_text.hpp"

#include "pelmet/element_kind.hpp"
#include "pelmet/opt_val.hpp"
#include "utf8.hpp"

namespace pelmet::tool {

namespace {

void PrintElement(std::ostream& out, HTMLFormElement& element) {
  const Text& type = element.ElementType();
  out << "  " << (type.empty() ? std::string("(no type)") : EncodeUtf8(type)) << ' '
      << Quoted(element.Name());
  // The data a control carries: a checkbox's state, a list's options (below),
  // every other control's Value.
  switch (WhatItSends(KindOf(type))) {
    case Sends::CheckedState: out << (IsTrue(element.Checked()) ? " [checked]" : " [unchecked]"); break;
    case Sends::SelectedOptions: break;
    case Sends::Nothing:
    case Sends::Value: out << " = " << Quoted(element.Value()); break;
  }
  if (element.Maxlength() != 0) out << " maxlength " << element.Maxlength();
  if (IsTrue(element.Multiple())) out << " [multiple]";
  out << '\n';
  if (!element.HasOptions()) return;
  element.Options()->ForEach([&](const Ref<Object>& item) {
    if (const auto* option = ExactCast<OptVal>(item.get())) {
      out << "    " << (IsTrue(option->Selected()) ? "(*) " : "( ) ") << Quoted(option->Value());
      if (!option->Text().empty()) out << ' ' << Quoted(option->Text());
      out << '\n';
    }
  });
}

}  // namespace

void PrintForm(std::ostream& out, int index, bool accepted, HTMLForm& form) {
  out << "Form " << index << (accepted ? "" : " (not accepted)") << ": name " << Quoted(form.Name())
      << ", method " << EncodeUtf8(form.Method()) << ", action " << Quoted(form.Action()) << '\n';
  form.FormElements()->ForEach([&](const Ref<Object>& item) {
    if (auto* element = ExactCast<HTMLFormElement>(item.get())) PrintElement(out, *element);
  });
}

}  // namespace pelmet::tool
