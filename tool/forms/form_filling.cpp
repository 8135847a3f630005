#include "forms/form_filling.hpp"

#include <optional>
#include <vector>

#include "output/readable_text.hpp"
#include "pelmet/element_kind.hpp"
#include "pelmet/opt_val.hpp"

namespace pelmet::tool {

namespace {

// A step fits a control by what the control sends: Set one that sends its
// own Value (text-like), Check and Uncheck a checkbox, Select and Deselect a
// list or radio group.
bool Fits(FillStep::Kind kind, TextView type) {
  const Sends sends = WhatItSends(KindOf(type));
  switch (kind) {
    case FillStep::Kind::Set: return sends == Sends::Value;
    case FillStep::Kind::Check:
    case FillStep::Kind::Uncheck: return sends == Sends::CheckedState;
    case FillStep::Kind::Select:
    case FillStep::Kind::Deselect: return sends == Sends::SelectedOptions;
  }
  return false;
}

const char* Wanted(FillStep::Kind kind) {
  switch (kind) {
    case FillStep::Kind::Set: return "a text-like control";
    case FillStep::Kind::Check:
    case FillStep::Kind::Uncheck: return "a checkbox";
    case FillStep::Kind::Select:
    case FillStep::Kind::Deselect: return "a list or radio group";
  }
  return "";
}

std::vector<HTMLFormElement*> ControlsNamed(HTMLForm& form, TextView name) {
  std::vector<HTMLFormElement*> named;
  const Ref<Collection> elements = form.FormElements();
  for (std::int32_t position = 1; position <= elements->Count(); ++position) {
    auto* element = ExactCast<HTMLFormElement>(elements->Item(position).get());
    if (element && element->Name() == name) named.push_back(element);
  }
  return named;
}

}  // namespace

std::optional<Addressed> SplitAddress(const Text& text) {
  if (text.size() < 4 || text.back() != u']') return std::nullopt;
  const std::size_t open = text.rfind(u'[');
  if (open == Text::npos || open == 0 || open + 2 >= text.size()) return std::nullopt;
  std::size_t number = 0;
  for (std::size_t i = open + 1; i + 1 < text.size(); ++i) {
    if (text[i] < u'0' || text[i] > u'9') return std::nullopt;
    if (number > 1'000'000) return std::nullopt;  // more controls than any form holds: no match
    number = number * 10 + static_cast<std::size_t>(text[i] - u'0');
  }
  if (number == 0) return std::nullopt;
  return Addressed{text.substr(0, open), number};
}

namespace {

std::string KindMismatch(const HTMLFormElement& element, const std::string& which, FillStep::Kind kind) {
  const Text& type = element.ElementType();
  return "control " + which + " is " + (type.empty() ? std::string("of no type") : "a " + Readable(type)) +
         ", not " + Wanted(kind);
}

HTMLFormElement& FindControl(HTMLForm& form, const FillStep& step) {
  std::vector<HTMLFormElement*> named = ControlsNamed(form, step.name);
  if (named.empty()) {
    if (const std::optional<Addressed> address = SplitAddress(step.name)) {
      named = ControlsNamed(form, address->name);
      const std::string which = Quoted(address->name) + '[' + std::to_string(address->number) + ']';
      if (named.empty()) throw FillError("the form has no control named " + Quoted(address->name));
      if (address->number > named.size())
        throw FillError("the form has " + std::to_string(named.size()) + " control" +
                        (named.size() == 1 ? "" : "s") + " named " + Quoted(address->name) + ", not " +
                        std::to_string(address->number));
      HTMLFormElement& element = *named[address->number - 1];
      if (!Fits(step.kind, element.ElementType())) throw FillError(KindMismatch(element, which, step.kind));
      return element;
    }
    throw FillError("the form has no control named " + Quoted(step.name));
  }
  for (HTMLFormElement* element : named)
    if (Fits(step.kind, element->ElementType())) return *element;
  throw FillError(KindMismatch(*named.front(), Quoted(step.name), step.kind));
}

// The option with the step's value, or else the first with that text.
OptVal* FindOption(HTMLFormElement& element, const FillStep& step, std::vector<OptVal*>& choices) {
  const Ref<Collection> options = element.Options();
  OptVal* byText = nullptr;
  OptVal* byValue = nullptr;
  for (std::int32_t position = 1; position <= options->Count(); ++position) {
    auto* option = ExactCast<OptVal>(options->Item(position).get());
    if (!option) continue;
    choices.push_back(option);
    if (!byValue && option->Value() == step.value) byValue = option;
    if (!byText && option->Text() == step.value) byText = option;
  }
  if (byValue) return byValue;
  if (byText) return byText;
  std::string known;
  for (const OptVal* option : choices) known += (known.empty() ? "" : ", ") + Quoted(option->Value());
  throw FillError(Readable(element.ElementType()) + ' ' + Quoted(element.Name()) + " has no option " +
                  Quoted(step.value) + " (its values: " + (known.empty() ? "none" : known) + ')');
}

void Select(HTMLFormElement& element, const FillStep& step) {
  std::vector<OptVal*> choices;
  OptVal* chosen = FindOption(element, step, choices);
  if (step.kind == FillStep::Kind::Deselect) {
    chosen->PutSelected(kFalse);
    return;
  }
  if (!IsTrue(element.Multiple()))
    for (OptVal* option : choices) option->PutSelected(kFalse);
  chosen->PutSelected(kTrue);
}

}  // namespace

FillStep Masked(const FillStep& step) {
  FillStep shown = step;
  if (shown.secret) shown.value = u"***";
  return shown;
}

void ApplyFillStep(HTMLForm& form, const FillStep& step) {
  HTMLFormElement& element = FindControl(form, step);
  switch (step.kind) {
    case FillStep::Kind::Set: element.PutValue(step.value); break;
    case FillStep::Kind::Check: element.PutChecked(kTrue); break;
    case FillStep::Kind::Uncheck: element.PutChecked(kFalse); break;
    case FillStep::Kind::Select:
    case FillStep::Kind::Deselect: Select(element, step); break;
  }
}

}  // namespace pelmet::tool
