// Small builders for forms, elements, options and client-added members.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "pelmet/collection.hpp"
#include "pelmet/error.hpp"
#include "pelmet/html_form.hpp"
#include "pelmet/html_form_element.hpp"
#include "pelmet/opt_val.hpp"

namespace pelmet::testing_support {

inline Ref<HTMLFormElement> AddElement(HTMLForm& form, TextView type, TextView name,
                                       TextView value = u"") {
  auto element = MakeRef<HTMLFormElement>();
  element->PutElementType(type);
  element->PutName(name);
  element->PutValue(value);
  form.FormElements()->Add(element);
  return element;
}

inline Ref<HTMLFormElement> AddCheckbox(HTMLForm& form, TextView name, VBool checked) {
  auto element = AddElement(form, u"CHECKBOX", name);
  element->PutChecked(checked);
  return element;
}

struct Choice {
  TextView value;
  bool selected;
};

// A list or radio group with its options in the given order.
inline Ref<HTMLFormElement> AddChoices(HTMLForm& form, TextView type, TextView name,
                                       std::initializer_list<Choice> choices,
                                       VBool multiple = kFalse) {
  auto element = AddElement(form, type, name);
  element->PutMultiple(multiple);
  for (const Choice& choice : choices) {
    auto option = MakeRef<OptVal>();
    option->PutValue(choice.value);
    option->PutSelected(ToVBool(choice.selected));
    element->Options()->Add(option);
  }
  return element;
}

// A value a client added to a collection, as an adapter presents it: each
// property either answers or raises the automation error it is given.
class FakeForeignItem : public ForeignItem {
 public:
  struct Property {
    int errorNumber = 0;  // non-zero: reading raises this error
    bool truth = false;
    Text text;
  };

  Property selected;
  Property value;
  mutable int valueReads = 0;

  bool PropertyAsTruth(TextView name) const override {
    const Property& property = Lookup(name);
    Raise(property);
    return property.truth;
  }
  Text PropertyAsText(TextView name) const override {
    if (name == u"Value") ++valueReads;
    const Property& property = Lookup(name);
    Raise(property);
    return property.text;
  }

 private:
  const Property& Lookup(TextView name) const {
    if (name == u"Selected") return selected;
    if (name == u"Value") return value;
    throw AutomationError::NoSuchMember();
  }
  static void Raise(const Property& property) {
    if (property.errorNumber != 0) throw AutomationError(property.errorNumber, "raised by the client's object");
  }
};

inline int ErrorNumberOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const AutomationError& error) {
    return error.Number();
  }
  return 0;
}

}  // namespace pelmet::testing_support
