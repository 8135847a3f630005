// Walks every page of the input with the real form object and with the
// plain reference model side by side, and stops at the first field in which
// they differ: the result, RawFormData, Name, Method, Action, and every field
// of every element and option.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "pelmet/pelmet.hpp"
#include "reference_model.hpp"
#include "show_text.hpp"
#include "walk_plan.hpp"

namespace {

using namespace pelmet;

using fuzz::Show;

std::string Show(long long number) { return std::to_string(number); }

[[noreturn]] void Differ(const std::string& where, const std::string& real, const std::string& model) {
  std::fprintf(stderr, "Form scanning differs from the reference model at %s:\n  real:  %s\n  model: %s\n",
               where.c_str(), real.c_str(), model.c_str());
  std::abort();
}

template <class T>
void Same(const std::string& where, const T& real, const T& model) {
  if (!(real == model)) Differ(where, Show(real), Show(model));
}

void SameOptions(const std::string& where, const Collection& real,
                 const std::vector<reference::Option>& model) {
  Same(where + " option count", static_cast<long long>(real.Count()), static_cast<long long>(model.size()));
  for (std::int32_t i = 1; i <= real.Count(); ++i) {
    const auto* option = dynamic_cast<const OptVal*>(real.Item(i).get());
    if (!option) Differ(where, "a member that is no OptVal", "an OptVal");
    const auto& expected = model[static_cast<std::size_t>(i - 1)];
    const std::string at = where + " option " + std::to_string(i);
    Same(at + " Selected", static_cast<long long>(option->Selected()), static_cast<long long>(expected.selected));
    Same(at + " Value", option->Value(), expected.value);
    Same(at + " Text", option->Text(), expected.text);
  }
}

void SameForm(const std::string& where, HTMLForm& real, VBool realResult, const reference::Form& model,
              std::int16_t modelResult) {
  Same(where + " result", static_cast<long long>(realResult), static_cast<long long>(modelResult));
  Same(where + " RawFormData", real.RawFormData(), model.rawFormData);
  Same(where + " Name", real.Name(), model.name);
  Same(where + " Method", real.Method(), model.method);
  Same(where + " Action", real.Action(), model.action);
  const Collection& elements = *real.FormElements();
  Same(where + " element count", static_cast<long long>(elements.Count()),
       static_cast<long long>(model.formElements.size()));
  for (std::int32_t i = 1; i <= elements.Count(); ++i) {
    auto* element = dynamic_cast<HTMLFormElement*>(elements.Item(i).get());
    if (!element) Differ(where, "a member that is no HTMLFormElement", "an HTMLFormElement");
    const auto& expected = *model.formElements[static_cast<std::size_t>(i - 1)];
    const std::string at = where + " element " + std::to_string(i);
    Same(at + " ElementType", element->ElementType(), expected.elementType);
    Same(at + " Name", element->Name(), expected.name);
    Same(at + " Value", element->Value(), expected.value);
    Same(at + " Maxlength", static_cast<long long>(element->Maxlength()), static_cast<long long>(expected.maxlength));
    Same(at + " Checked", static_cast<long long>(element->Checked()), static_cast<long long>(expected.checked));
    Same(at + " Multiple", static_cast<long long>(element->Multiple()), static_cast<long long>(expected.multiple));
    SameOptions(at, *element->Options(), expected.options);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto real = MakeRef<HTMLForm>();
  reference::Form model;

  // A new object asked to go on without any page.
  SameForm("call without page text on a new object", *real, real->FindHTMLForm(), model, model.FindHTMLForm({}));

  int page = 0;
  for (const auto& planned : fuzz::PlanWalk(data, size)) {
    ++page;
    const std::string where = "page " + std::to_string(page) + " call ";
    SameForm(where + "1", *real, real->FindHTMLForm(planned.text), model, model.FindHTMLForm(planned.text));
    // Each call finds a block or ends the walk, so this many calls always suffice.
    const std::size_t calls = planned.walkToEnd ? fuzz::CountFormTags(planned.text) + 1
                                                : static_cast<std::size_t>(planned.furtherCalls);
    for (std::size_t call = 2; call <= calls + 1; ++call) {
      SameForm(where + std::to_string(call), *real, real->FindHTMLForm(), model, model.FindHTMLForm({}));
    }
  }
  return 0;
}
