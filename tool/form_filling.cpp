#include "form_filling.hpp"

#include <vector>

#include "pelmet/element_kind.hpp"
#include "pelmet/opt_val.hpp"
#include "readable_text.hpp"

namespace pelmet::tool {

namespace {

// A step fits a control by what the control sends: Set one that sends its
// own Value (text-like), Check and Uncheck a checkbox, Select a list or
// radio group.
bool Fits(FillStep::Kind kind, TextView type) {
  const Sends sends = WhatItSends(KindOf(type));
  switch (kind) {
    case FillStep::Kind::Set: return sends == Sends::Value;
    case FillStep::Kind::Check:
    case FillStep::Kind::Uncheck: return sends == Sends::CheckedState;
    case FillStep::Kind::Select: return sends == Sends::SelectedOptions;
  }
  return false;
}

const char* Wanted(FillStep::Kind kind) {
  switch (kind) {
    case FillStep::Kind::Set: return "a text-like control";
    case FillStep::Kind::Check:
    case FillStep::Kind::Uncheck: return "a checkbox";
    case FillStep::Kind::Select: return "a list or radio group";
  }
  return "";
}

HTMLFormElement& FindControl(HTMLForm& form, const FillStep& step) {
  const HTMLFormElement* otherKind = nullptr;  // same name, wrong kind: for the message
  const Ref<Collection> elements = form.FormElements();
  for (std::int32_t position = 1; position <= elements->Count(); ++position) {
    auto* element = ExactCast<HTMLFormElement>(elements->Item(position).get());
    if (!element || element->Name() != step.name) continue;
    if (Fits(step.kind, element->ElementType())) return *element;
    if (!otherKind) otherKind = element;
  }
  if (!otherKind) throw FillError("the form has no control named " + Quoted(step.name));
  const Text& type = otherKind->ElementType();
  throw FillError("control " + Quoted(step.name) + " is " +
                  (type.empty() ? std::string("of no type") : "a " + Readable(type)) + ", not " +
                  Wanted(step.kind));
}

void Select(HTMLFormElement& element, const FillStep& step) {
  const Ref<Collection> options = element.Options();
  std::vector<OptVal*> choices;
  OptVal* chosen = nullptr;
  for (std::int32_t position = 1; position <= options->Count(); ++position) {
    auto* option = ExactCast<OptVal>(options->Item(position).get());
    if (!option) continue;
    choices.push_back(option);
    if (!chosen && option->Value() == step.value) chosen = option;
  }
  if (!chosen) {
    std::string known;
    for (const OptVal* option : choices) known += (known.empty() ? "" : ", ") + Quoted(option->Value());
    throw FillError(Readable(element.ElementType()) + ' ' + Quoted(step.name) + " has no option " +
                    Quoted(step.value) + " (its values: " + (known.empty() ? "none" : known) + ')');
  }
  if (!IsTrue(element.Multiple()))
    for (OptVal* option : choices) option->PutSelected(kFalse);
  chosen->PutSelected(kTrue);
}

}  // namespace

void ApplyFillStep(HTMLForm& form, const FillStep& step) {
  HTMLFormElement& element = FindControl(form, step);
  switch (step.kind) {
    case FillStep::Kind::Set: element.PutValue(step.value); break;
    case FillStep::Kind::Check: element.PutChecked(kTrue); break;
    case FillStep::Kind::Uncheck: element.PutChecked(kFalse); break;
    case FillStep::Kind::Select: Select(element, step); break;
  }
}

}  // namespace pelmet::tool
