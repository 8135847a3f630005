/*
 * Writes the readable description of one form block: a heading line shaped by the verdict, then
 * one line per control, with each list's options indented beneath it, and separately one line per
 * note. PrintForm walks the form's FormElements and hands each exact HTMLFormElement to
 * PrintElement; items of any other exact type are passed over, as are option items that are not
 * exactly OptVal. Every piece of page text goes through Readable or Quoted.
 */
#include "output/form_text.hpp"

#include "output/readable_text.hpp"
#include "pelmet/element_kind.hpp"
#include "pelmet/opt_val.hpp"

namespace pelmet::tool {

namespace {

void PrintElement(std::ostream& out, HTMLFormElement& element) {
  const Text& type = element.ElementType();
  out << "  " << (type.empty() ? std::string("(no type)") : Readable(type)) << ' '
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
  // Only items of exactly OptVal are printed; a selected option is marked (*), and its text
  // follows its value only when that text is not empty.
  element.Options()->ForEach([&](const Ref<Object>& item) {
    if (const auto* option = ExactCast<OptVal>(item.get())) {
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
  // Controls are listed for every verdict, including a block whose form tag was not read.
  form.FormElements()->ForEach([&](const Ref<Object>& item) {
    if (auto* element = ExactCast<HTMLFormElement>(item.get())) PrintElement(out, *element);
  });
}

void PrintNotes(std::ostream& out, const FormNotes& notes) {
  for (std::size_t i = 0; i < notes.size(); ++i) {
    const FormNotes::Note note = notes[i];
    out << "Note [" << note.code << "] " << Readable(note.element) << ": ";
    // Quoted page text shows a double quote inside it as \", as every quoted string does.
    std::size_t shown = 0;
    for (const FormNotes::QuotedSpan span : note.quoted) {
      // Each span indexes the quoted words inside note.text, and the characters at begin - 1 and
      // at end are the note's own quote marks, which are skipped because Quoted writes escaped
      // ones. For x "cd" y with a span from 3 to 5, this prints Readable("x ") and Quoted("cd"),
      // shown becomes 6, and the line ends with " y".
      out << Readable(note.text.substr(shown, span.begin - 1 - shown)) << Quoted(note.text.substr(span.begin, span.end - span.begin));
      shown = span.end + 1;
    }
    out << Readable(note.text.substr(shown)) << '\n';
  }
}

}  // namespace pelmet::tool
