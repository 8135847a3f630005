// Turning a form body into its controls, by a plain scan from tag to tag.
#include <string_view>

#include "pelmet/html_form.hpp"
#include "pelmet/opt_val.hpp"
#include "scan/name_index.hpp"
#include "scan/number_reading.hpp"
#include "scan/tag_attributes.hpp"
#include "scan/text_search.hpp"
#include "scan/upper_case.hpp"

namespace pelmet {

using scan::GetTagValue;
using scan::HasTagFlag;
using scan::npos;

namespace {

constexpr TextView kSelect = u"SELECT";

enum class InputKind { Checkbox, Hidden, Password, Radio, Text, TextArea, Other };

InputKind ClassifyInputType(TextView type) noexcept {
  using scan::UpperCaseEquals;
  if (UpperCaseEquals(type, "CHECKBOX")) return InputKind::Checkbox;
  if (UpperCaseEquals(type, "HIDDEN")) return InputKind::Hidden;
  if (UpperCaseEquals(type, "PASSWORD")) return InputKind::Password;
  if (UpperCaseEquals(type, "RADIO")) return InputKind::Radio;
  if (UpperCaseEquals(type, "TEXT")) return InputKind::Text;
  if (UpperCaseEquals(type, "TEXTAREA")) return InputKind::TextArea;
  return InputKind::Other;
}

// Whether `c` ends a tag name: white space or ">". Everything above ">"
// goes on, which settles letters with one comparison.
bool EndsTagName(char16_t c) noexcept { return c <= u'>' && (scan::IsWhite(c) || c == u'>'); }

// The tag's name: from its "<" to the first white space or ">".
TextView TagName(TextView tag) noexcept {
  std::size_t end = 0;
  while (!EndsTagName(tag[end])) ++end;  // the tag ends with ">"
  return tag.substr(0, end);
}

// The visible text of an option: after its tag up to the next line break or
// "<", spaces trimmed at both ends.
TextView OptionText(TextView body, std::size_t afterTag) noexcept {
  std::size_t end = scan::FindAnyOf(body, afterTag, u'\r', u'\n', u'<');
  if (end == npos) end = body.size();
  std::size_t begin = afterTag;
  while (begin < end && body[begin] == u' ') ++begin;
  while (end > begin && body[end - 1] == u' ') --end;
  return body.substr(begin, end - begin);
}

// Builds the controls of one form body. `current` is the element under
// construction; an open selection list stays current across tags.
class ElementParser {
 public:
  ElementParser(TextView body, Collection& elements) : body_(body), elements_(elements) {}

  void Run() {
    std::size_t searchFrom = 0;
    for (;;) {
      // A fresh element that no step touched is as good as a new one: reuse it.
      if (touched_ && current_->ElementType() != kSelect) current_ = MakeRef<HTMLFormElement>();
      touched_ = false;
      const std::size_t open = scan::FindChar(body_, searchFrom, u'<');
      if (open == npos) return;
      const std::size_t close = scan::FindChar(body_, open + 1, u'>');
      if (close == npos) return;
      const TextView tag = body_.substr(open, close - open + 1);
      touched_ = ActOnTag(tag, close);
      searchFrom = close;
      const Text& type = current_->ElementType();
      if (type != kSelect && !type.empty()) Append(current_);
    }
  }

 private:
  // Runs the step for the tag's name; false when the name has none.
  bool ActOnTag(TextView tag, std::size_t tagEnd) {
    using scan::UpperCaseEquals;
    const TextView name = TagName(tag);
    // Only names of the length of one of the five can be that one: most
    // tags are told apart by their length alone.
    switch (name.size()) {
      case 6:
        if (!UpperCaseEquals(name, "<INPUT")) return false;
        InputStep(tag);
        return true;
      case 7:
        if (UpperCaseEquals(name, "<SELECT")) {
          SelectStep(tag);
          return true;
        }
        if (!UpperCaseEquals(name, "<OPTION")) return false;
        OptionStep(tag, tagEnd);
        return true;
      case 8:
        if (!UpperCaseEquals(name, "</SELECT")) return false;
        Append(current_);
        current_ = MakeRef<HTMLFormElement>();
        return true;
      case 9:
        if (!UpperCaseEquals(name, "<TEXTAREA")) return false;
        TextAreaStep(tag);
        return true;
      default:
        return false;
    }
  }

  void InputStep(TextView tag) {
    HTMLFormElement& element = *current_;
    element.PutName(GetTagValue("NAME", tag));
    switch (ClassifyInputType(GetTagValue("TYPE", tag, u"TEXT"))) {
      case InputKind::Checkbox:
        element.PutElementType(u"CHECKBOX");
        element.PutChecked(HasTagFlag("CHECKED", tag));
        break;
      case InputKind::Hidden:
        element.PutElementType(u"HIDDEN");
        element.PutValue(GetTagValue("VALUE", tag));
        break;
      case InputKind::Password:
        element.PutElementType(u"PASSWORD");
        element.PutValue(GetTagValue("VALUE", tag));
        break;
      case InputKind::Radio:
        element.PutElementType(u"RADIO");
        RadioStep(tag);
        break;
      case InputKind::Text:
        element.PutElementType(u"TEXT");
        ReadValueAndMaxlength(tag);
        break;
      case InputKind::TextArea:
        element.PutElementType(u"TEXTAREA");
        ReadValueAndMaxlength(tag);
        break;
      case InputKind::Other:
        element.PutElementType(u"");
        break;
    }
  }

  // All buttons of one name share one element: the latest earlier element of
  // that name, whatever its kind, or else this one.
  void RadioStep(TextView tag) {
    auto button = MakeRef<OptVal>();
    button->PutValue(GetTagValue("VALUE", tag));
    button->PutSelected(HasTagFlag("CHECKED", tag));
    if (HTMLFormElement* group = latestByName_.Find(current_->Name())) {
      group->Options()->Add(std::move(button));
      current_->PutElementType(u"");
    } else {
      current_->PutOptions(MakeRef<Collection>());
      current_->Options()->Add(std::move(button));
    }
  }

  void SelectStep(TextView tag) {
    HTMLFormElement& element = *current_;
    element.PutName(GetTagValue("NAME", tag));
    element.PutElementType(kSelect);
    element.PutMultiple(HasTagFlag("MULTIPLE", tag));
    element.PutOptions(MakeRef<Collection>());
  }

  void OptionStep(TextView tag, std::size_t tagEnd) {
    auto option = MakeRef<OptVal>();
    option->PutSelected(HasTagFlag("SELECTED", tag));
    const TextView text = OptionText(body_, tagEnd + 1);
    option->PutText(text);
    const TextView value = GetTagValue("VALUE", tag);
    option->PutValue(value.empty() ? text : value);
    current_->Options()->Add(std::move(option));
  }

  void TextAreaStep(TextView tag) {
    current_->PutName(GetTagValue("NAME", tag));
    current_->PutElementType(u"TEXTAREA");
    ReadValueAndMaxlength(tag);
  }

  void ReadValueAndMaxlength(TextView tag) {
    current_->PutValue(GetTagValue("VALUE", tag));
    current_->PutMaxlength(scan::ReadWholeNumber(GetTagValue("MAXLENGTH", tag)));
  }

  void Append(const Ref<HTMLFormElement>& element) {
    elements_.Add(element);
    // Appended elements never change their name again, so the view stays valid.
    latestByName_.Set(element.get());
  }

  TextView body_;
  Collection& elements_;
  Ref<HTMLFormElement> current_ = MakeRef<HTMLFormElement>();
  bool touched_ = false;  // a tag step has worked on current_ since it was made
  scan::NameIndex latestByName_;
};

}  // namespace

void HTMLForm::ParseFormElements(TextView body) {
  formElements_ = MakeRef<Collection>();
  ElementParser(body, *formElements_).Run();
}

}  // namespace pelmet
