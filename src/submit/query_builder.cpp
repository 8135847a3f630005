// The query string of a form, built afresh from its live controls.
#include "pelmet/error.hpp"
#include "pelmet/html_form.hpp"
#include "pelmet/opt_val.hpp"
#include "submit/url_encoder.hpp"

namespace pelmet {

namespace {

constexpr TextView kSubmit = u"SUBMIT";
constexpr TextView kReset = u"RESET";
constexpr TextView kCheckbox = u"CHECKBOX";
constexpr TextView kRadio = u"RADIO";
constexpr TextView kSelect = u"SELECT";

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

  void AddElement(HTMLFormElement& element) {
    const TextView type = element.ElementType();
    if (type == kSubmit || type == kReset) return;
    if (type == kCheckbox) {
      AddPairStart(element.Name());
      query_ += IsTrue(element.Checked()) ? u"TRUE&" : u"FALSE&";
    } else if (type == kRadio || type == kSelect) {
      AddChoices(element);
    } else {
      AddPairStart(element.Name());
      submit::AppendUrlEncoded(element.Value(), codePage_, query_);
      query_ += u'&';
    }
  }

  Text Finish() && {
    if (!query_.empty()) query_.pop_back();  // the "&" behind the last pair
    return std::move(query_);
  }

 private:
  void AddPairStart(TextView name) {
    submit::AppendUrlEncoded(name, codePage_, query_);
    query_ += u'=';
  }

  void AddChoices(HTMLFormElement& element) {
    // Held for the walk: a client's option may replace the element's list.
    const Ref<Collection> options = element.Options();
    const std::int32_t count = options->Count();  // read once, as the walk's bound
    for (std::int32_t position = 1; position <= count; ++position) {
      const Ref<Object> option = options->Item(position);
      if (!OptionSelected(option)) continue;
      AddPairStart(element.Name());
      submit::AppendUrlEncoded(OptionValue(option), codePage_, query_);
      query_ += u'&';
      if (!IsTrue(element.Multiple())) return;
    }
  }

  const CodePage& codePage_;
  Text query_;
};

}  // namespace

Text HTMLForm::Query() { return BuildQuery(); }

Text HTMLForm::BuildQuery() {
  QueryBuilder builder(GetCodePage());
  const Ref<Collection> elements = FormElements();
  for (std::int32_t position = 1; position <= elements->Count(); ++position) {
    const Ref<HTMLFormElement> element = RefCast<HTMLFormElement>(elements->Item(position));
    if (!element) throw AutomationError::TypeMismatch();
    builder.AddElement(*element);
  }
  return std::move(builder).Finish();
}

}  // namespace pelmet
