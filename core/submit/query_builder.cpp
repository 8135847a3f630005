#include "submit/query_builder.hpp"

#include "pelmet/element_kind.hpp"
#include "pelmet/error.hpp"
#include "pelmet/html_form_element.hpp"
#include "pelmet/opt_val.hpp"
#include "submit/url_encoder.hpp"

namespace pelmet::submit {

namespace {

// What the builder needs of one member of Options. A client may have added
// anything there, so each read goes by kind: our own OptVal directly, a
// client's value through its adapter, nothing else.
bool OptionSelected(const Ref<Object>& option) {
  if (!option) throw AutomationError::ObjectVariableNotSet();
  if (auto* own = ExactCast<OptVal>(option.get())) return IsTrue(own->Selected());
  if (auto* foreign = dynamic_cast<const ForeignItem*>(option.get()))
    return foreign->PropertyAsTruth(u"Selected");
  throw AutomationError::NoSuchMember();
}

Text OptionValue(const Ref<Object>& option) {
  if (!option) throw AutomationError::ObjectVariableNotSet();
  if (auto* own = ExactCast<OptVal>(option.get())) return own->Value();
  if (auto* foreign = dynamic_cast<const ForeignItem*>(option.get()))
    return foreign->PropertyAsText(u"Value");
  throw AutomationError::NoSuchMember();
}

class QueryBuilder {
 public:
  explicit QueryBuilder(const CodePage& codePage) : codePage_(codePage) {}

  // Every element gives whole pairs, each followed by "&", or nothing.
  void AddElement(HTMLFormElement& element) {
    switch (WhatItSends(KindOf(element.ElementType()))) {
      case Sends::Nothing:
        return;
      case Sends::CheckedState:
        // The words need no escapes; a checkbox's own Value is not sent.
        AddPairStart(element.Name());
        query_ += IsTrue(element.Checked()) ? u"TRUE&" : u"FALSE&";
        return;
      case Sends::SelectedOptions:
        AddChoices(element);
        return;
      case Sends::Value:
        AddPairStart(element.Name());
        AppendUrlEncoded(element.Value(), codePage_, query_);
        query_ += u'&';
        return;
    }
  }

  Text Finish() && {
    if (!query_.empty()) query_.pop_back();  // the "&" behind the last pair
    return std::move(query_);
  }

 private:
  void AddPairStart(TextView name) {
    AppendUrlEncoded(name, codePage_, query_);
    query_ += u'=';
  }

  // No option is taken by default: a list or group with nothing selected
  // sends nothing.
  void AddChoices(HTMLFormElement& element) {
    if (!element.HasOptions()) return;
    // Held for the walk: a client's option may replace the element's list.
    const Ref<Collection> options = element.Options();
    const std::int32_t count = options->Count();  // read once, as the walk's bound
    for (std::int32_t position = 1; position <= count; ++position) {
      const Ref<Object> option = options->Item(position);
      if (!OptionSelected(option)) continue;
      AddPairStart(element.Name());
      AppendUrlEncoded(OptionValue(option), codePage_, query_);
      query_ += u'&';
      // Options after the first selected one are not even read unless Multiple.
      if (!IsTrue(element.Multiple())) return;
    }
  }

  const CodePage& codePage_;
  Text query_;
};

}  // namespace

Text BuildQuery(const Collection& elements, const CodePage& codePage) {
  QueryBuilder builder(codePage);
  // Count is read again at every step: a client's option, read by name, may
  // change the collection under the walk.
  for (std::int32_t position = 1; position <= elements.Count(); ++position) {
    const Ref<Object> item = elements.Item(position);  // held while its pairs are built
    auto* element = ExactCast<HTMLFormElement>(item.get());
    if (!element) throw AutomationError::TypeMismatch();
    builder.AddElement(*element);
  }
  return std::move(builder).Finish();
}

}  // namespace pelmet::submit
