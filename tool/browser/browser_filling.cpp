/*
 * Applies one command-line fill step to a form read by browser rules. Candidates finds the
 * controls the step's name addresses, Fits drops those the step's kind cannot act on, and
 * ApplyBrowserFillStep changes the first one left or, for Select and Deselect on radio buttons or
 * checkboxes, the one whose value matches; SelectOption handles lists. Every failure is a
 * FillError naming the control and what the step wanted, built from Described and Wanted.
 */
#include "browser/browser_filling.hpp"

#include <vector>

#include "output/readable_text.hpp"
#include "pelmet/browser_filling.hpp"

namespace pelmet::tool {

namespace {

bool IsCheckbox(const BrowserControl& control) { return control.tag == u"input" && control.type == u"checkbox"; }
bool IsRadio(const BrowserControl& control) { return control.tag == u"input" && control.type == u"radio"; }

// Deselect accepts no radio button, so a radio button can only be changed by selecting another one
// of its group.
bool Fits(FillStep::Kind kind, const BrowserControl& control) {
  switch (kind) {
    case FillStep::Kind::Set: return SendsOwnValue(control);
    case FillStep::Kind::Check:
    case FillStep::Kind::Uncheck: return IsCheckbox(control);
    case FillStep::Kind::Select: return control.tag == u"select" || IsRadio(control) || IsCheckbox(control);
    case FillStep::Kind::Deselect: return control.tag == u"select" || IsCheckbox(control);
  }
  return false;
}

const char* Wanted(FillStep::Kind kind) {
  switch (kind) {
    case FillStep::Kind::Set: return "a control that sends its own value";
    case FillStep::Kind::Check:
    case FillStep::Kind::Uncheck: return "a checkbox";
    case FillStep::Kind::Select: return "a list, radio button or checkbox";
    case FillStep::Kind::Deselect: return "a list or checkbox";
  }
  return "";
}

std::string Described(const BrowserControl& control) {
  // Example: "input checkbox" for a checkbox, but just "textarea" or "select" for other tags.
  return Readable(control.tag) + (control.tag == u"input" ? ' ' + Readable(control.type) : std::string());
}

// Every control bearing exactly this name, in form order; the pointers point into form.controls.
std::vector<BrowserControl*> Named(BrowserForm& form, TextView name) {
  std::vector<BrowserControl*> named;
  for (BrowserControl& control : form.controls)
    if (control.name == name) named.push_back(&control);
  return named;
}

// The controls of the step's name it may apply to: all of them for NAME,
// the N-th for NAME[N].
std::vector<BrowserControl*> Candidates(BrowserForm& form, const FillStep& step) {
  // An exact name is tried first, so a control literally named "q[2]" is matched as written before
  // the name is split into NAME and N.
  std::vector<BrowserControl*> named = Named(form, step.name);
  if (!named.empty()) return named;
  const std::optional<Addressed> address = SplitAddress(step.name);
  if (!address) throw FillError("the form has no control named " + Quoted(step.name));
  named = Named(form, address->name);
  if (named.empty()) throw FillError("the form has no control named " + Quoted(address->name));
  // N counts from 1. Example: three controls named "q" and the step "q[4]" fail with "the form has
  // 3 controls named "q", not 4".
  if (address->number > named.size())
    throw FillError("the form has " + std::to_string(named.size()) + " control" + (named.size() == 1 ? "" : "s") +
                    " named " + Quoted(address->name) + ", not " + std::to_string(address->number));
  return {named[address->number - 1]};
}

// Two passes so that a value match anywhere beats a label match: with options (value "x", label
// "a") then (value "a"), the value "a" picks the second option.
void SelectOption(BrowserControl& list, const FillStep& step) {
  BrowserOption* chosen = nullptr;
  for (BrowserOption& option : list.options)
    if (!chosen && option.value == step.value) chosen = &option;
  for (BrowserOption& option : list.options)
    if (!chosen && option.label == step.value) chosen = &option;
  if (!chosen) {
    std::string known;
    for (const BrowserOption& option : list.options) known += (known.empty() ? "" : ", ") + Quoted(option.value);
    throw FillError("select " + Quoted(list.name) + " has no option " + Quoted(step.value) + " (its values: " +
                    (known.empty() ? "none" : known) + ')');
  }
  // Deselect clears only the chosen option; Select goes through SetSelectedness, which a single
  // list uses to drop any other selection.
  if (step.kind == FillStep::Kind::Deselect) {
    chosen->selected = false;
    return;
  }
  SetSelectedness(list, *chosen, true);
}

}  // namespace

void ApplyBrowserFillStep(BrowserForm& form, const FillStep& step) {
  std::vector<BrowserControl*> candidates = Candidates(form, step);
  // Keeps only the controls this kind of step can act on, still in form order.
  std::erase_if(candidates, [&](const BrowserControl* control) { return !Fits(step.kind, *control); });
  if (candidates.empty()) {
    // Rerun to name the first addressed control in the message; it succeeded just above, so it
    // does not throw here.
    const std::vector<BrowserControl*> named = Candidates(form, step);
    throw FillError("control " + Quoted(named.front()->name) + " is " + Described(*named.front()) + ", not " +
                    Wanted(step.kind));
  }
  // Set, Check and Uncheck change only the first fitting control; later controls of the same name
  // keep their state.
  BrowserControl& first = *candidates.front();
  switch (step.kind) {
    case FillStep::Kind::Set: first.value = step.value; return;
    case FillStep::Kind::Check: first.checked = true; return;
    case FillStep::Kind::Uncheck: first.checked = false; return;
    case FillStep::Kind::Select:
    case FillStep::Kind::Deselect: break;
  }
  // The first fitting control decides: if it is a select, any radio buttons or checkboxes of the
  // same name are left alone.
  if (first.tag == u"select") return SelectOption(first, step);
  // A radio group or checkboxes of one name: the one of that value.
  BrowserControl* chosen = nullptr;
  // The first candidate bearing the value wins; later ones with the same value are ignored.
  for (BrowserControl* control : candidates)
    if (!chosen && control->value == step.value) chosen = control;
  if (!chosen) {
    std::string known;
    for (const BrowserControl* control : candidates) known += (known.empty() ? "" : ", ") + Quoted(control->value);
    throw FillError(Described(first) + " " + Quoted(first.name) + " has no value " + Quoted(step.value) +
                    " (its values: " + known + ')');
  }
  if (step.kind == FillStep::Kind::Deselect) {
    chosen->checked = false;
    return;
  }
  // SetCheckedness receives the whole form so that checking a radio button can uncheck the others
  // of its group.
  SetCheckedness(form, *chosen, true);
}

}  // namespace pelmet::tool
