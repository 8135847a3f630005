// Every member of HTMLForm. The form holds what scanning (core/scan) and
// submission (core/submit) give it; the rules live there.
#include "pelmet/html_form.hpp"

#include <utility>

#include "pelmet/error.hpp"
#include "pelmet/http_request.hpp"
#include "pelmet/opt_val.hpp"
#include "scan/parsed_form.hpp"
#include "submit/query_builder.hpp"

namespace pelmet {

namespace {

Ref<Collection> MakeOptions(const std::vector<scan::ParsedOption>& parsed) {
  auto options = MakeRef<Collection>();
  options->Reserve(parsed.size());
  for (const scan::ParsedOption& option : parsed)
    options->Add(MakeRef<OptVal>(option.selected, option.value, option.text));
  return options;
}

// The element objects of the controls read from a block, in their order.
Ref<Collection> MakeElements(const std::vector<scan::ParsedControl>& controls) {
  auto elements = MakeRef<Collection>();
  elements->Reserve(controls.size());
  for (const scan::ParsedControl& control : controls) {
    // A control without options gets its (empty) list only when it is read.
    Ref<Collection> options = control.options.empty() ? nullptr : MakeOptions(control.options);
    elements->Add(MakeRef<HTMLFormElement>(TypeWord(control.kind), control.name, control.value, control.maxlength,
                                           control.checked, control.multiple, std::move(options)));
  }
  return elements;
}

}  // namespace

const Ref<Collection>& HTMLForm::FormElements() {
  if (!formElements_) formElements_ = MakeRef<Collection>();
  return formElements_;
}

Text HTMLForm::Query() {
  // Held for the build: a client's option, read by name, may replace FormElements.
  const Ref<Collection> elements = FormElements();
  return submit::BuildQuery(*elements, GetCodePage());
}

VBool HTMLForm::FindHTMLForm(std::optional<TextView> newData) {
  if (newData) {
    pageText_ = *newData;
    searchFrom_ = 0;
  }
  const std::optional<FormBlockSpan> block = FindFormBlock(pageText_, searchFrom_);
  if (!block) {
    // The walk is over: a further call finds nothing until new text comes.
    // Name, Method, Action and FormElements still describe the last form.
    searchFrom_ = 0;
    rawFormData_.clear();
    pageText_.clear();
    return kFalse;
  }
  searchFrom_ = block->last;
  return ReadFormBlock(TextView(pageText_).substr(block->first, block->last - block->first + 1));
}

VBool HTMLForm::ReadFormBlock(TextView block) {
  rawFormData_.assign(block);
  // Every field is replaced, also where the block does not set it: a block
  // that is not accepted leaves the empty texts and an empty FormElements.
  // What the scan gives views rawFormData_, which stays as it is meanwhile.
  scan::ParsedForm form = scan::ParseForm(rawFormData_);
  name_ = form.name;
  method_ = std::move(form.method);
  action_ = form.action;
  formElements_ = MakeElements(form.controls);
  return ToVBool(form.verdict == BlockAcceptance::Accepted);
}

VBool HTMLForm::SetQuery(HttpControl* httpCtl) noexcept {
  try {
    const HttpRequest request = PrepareRequest(*this);
    if (!request.url) return kTrue;  // a method that sends nothing needs no control
    if (!httpCtl) throw AutomationError::ObjectVariableNotSet();
    httpCtl->PutProperty(u"URL", *request.url);
    if (request.header) httpCtl->PutProperty(u"httpheader", *request.header);
    return kTrue;
  } catch (...) {
    return kFalse;
  }
}

}  // namespace pelmet
