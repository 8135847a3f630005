#include "form_text.hpp"

#include "pelmet/opt_val.hpp"
#include "readable_text.hpp"

namespace pelmet::tool {

namespace {

void PrintElement(std::ostream& out, HTMLFormElement& element) {
  const Text& type = element.ElementType();
  out << "  " << (type.empty() ? std::string("(no type)") : Readable(type)) << ' '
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

void PrintForm(std::ostream& out, int index, const BlockVerdict& verdict, HTMLForm& form) {
  out << "Form " << index;
  if (verdict.Accepted()) {
    out << ": name " << Quoted(form.Name()) << ", method " << Readable(form.Method()) << ", action "
        << Quoted(form.Action()) << '\n';
  } else if (verdict.kind == BlockVerdict::Kind::NoAction) {
    out << " (not accepted: " << ReasonText(verdict) << "): name " << Quoted(form.Name()) << ", method "
        << Readable(form.Method()) << '\n';
  } else {
    out << " (not accepted: " << ReasonText(verdict) << ")\n";  // its form tag was not read
  }
  form.FormElements()->ForEach([&](const Ref<Object>& item) {
    if (auto* element = dynamic_cast<HTMLFormElement*>(item.get())) PrintElement(out, *element);
  });
}

}  // namespace pelmet::tool
