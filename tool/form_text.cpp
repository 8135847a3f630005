#include "form_text.hpp"

#include "pelmet/opt_val.hpp"
#include "utf8.hpp"

namespace pelmet::tool {

namespace {

// Quoted so that empty and space-only texts stay visible.
std::string Quoted(TextView text) { return '"' + EncodeUtf8(text) + '"'; }

void PrintElement(std::ostream& out, HTMLFormElement& element) {
  const Text& type = element.ElementType();
  out << "  " << (type.empty() ? std::string("(no type)") : EncodeUtf8(type)) << ' '
      << Quoted(element.Name());
  if (type == u"CHECKBOX") {
    out << (IsTrue(element.Checked()) ? " [checked]" : " [unchecked]");
  } else if (type != u"SELECT" && type != u"RADIO") {
    out << " = " << Quoted(element.Value());
  }
  if (element.Maxlength() != 0) out << " maxlength " << element.Maxlength();
  if (IsTrue(element.Multiple())) out << " [multiple]";
  out << '\n';
  const Collection* options = element.OptionsIfSet();  // null: none to print
  if (!options) return;
  options->ForEach([&](const Ref<Object>& item) {
    if (const auto* option = dynamic_cast<const OptVal*>(item.get())) {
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
    if (auto* element = dynamic_cast<HTMLFormElement*>(item.get())) PrintElement(out, *element);
  });
}

}  // namespace pelmet::tool
