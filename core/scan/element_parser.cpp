// Turning a form body into its controls, by a plain scan from tag to tag.
// The rules, with their reasons, are in docs/scanning.md ("Controls").
#include <string_view>
#include <utility>

#include "scan/name_index.hpp"
#include "scan/number_reading.hpp"
#include "scan/parsed_form.hpp"
#include "scan/tag_attributes.hpp"
#include "scan/text_search.hpp"
#include "scan/upper_case.hpp"

namespace pelmet::scan {

namespace {

// The kind of control an INPUT of this TYPE makes, the TYPE read in any case
// (upper-cased without a locale); Other for the types that make no control:
// buttons, images, files, an empty TYPE, any word not listed here.
ElementKind InputKind(TextView type) noexcept {
  for (ElementKind kind : {ElementKind::Checkbox, ElementKind::Hidden, ElementKind::Password,
                           ElementKind::Radio, ElementKind::Text, ElementKind::TextArea})
    if (UpperCaseEquals(type, TypeWord(kind))) return kind;
  return ElementKind::Other;
}

// Whether `c` ends a tag name: white space or ">". Everything above ">"
// goes on, which settles letters with one comparison.
bool EndsTagName(char16_t c) noexcept { return c <= u'>' && (IsWhite(c) || c == u'>'); }

// The tag's name, its "<" included, up to the first white space or ">": so
// "<INPUT/" and "<INPUTS" are other names, and "< INPUT" has the name "<".
TextView TagName(TextView tag) noexcept {
  std::size_t end = 0;
  while (!EndsTagName(tag[end])) ++end;  // the tag ends with ">"
  return tag.substr(0, end);
}

// The visible text of an option: after its tag up to the next line break or
// "<", spaces (only spaces, not tabs) trimmed at both ends.
TextView OptionText(TextView body, std::size_t afterTag) noexcept {
  std::size_t end = FindAnyOf(body, afterTag, u'\r', u'\n', u'<');
  if (end == npos) end = body.size();
  std::size_t begin = afterTag;
  while (begin < end && body[begin] == u' ') ++begin;
  while (end > begin && body[end - 1] == u' ') --end;
  return body.substr(begin, end - begin);
}

// Builds the controls of one form body. `current_` is the control under
// construction; an open selection list stays current across tags.
class ElementParser {
 public:
  explicit ElementParser(TextView body) : body_(body) {}
  ElementParser(const ElementParser&) = delete;
  ElementParser& operator=(const ElementParser&) = delete;

  std::vector<ParsedControl> Run() && {
    std::size_t searchFrom = 0;
    for (;;) {
      // Each tag starts on a fresh control, unless a list is open. A control
      // that no step touched is still fresh: it is reused as it is.
      if (touched_ && current_.kind != ElementKind::Select) current_ = ParsedControl{};
      touched_ = false;
      // A tag runs from a "<" to the first ">" after it, whatever lies
      // between: quotes, comments and scripts are not told apart.
      const std::size_t open = FindChar(body_, searchFrom, u'<');
      if (open == npos) break;
      const std::size_t close = FindChar(body_, open + 1, u'>');
      if (close == npos) break;
      const TextView tag = body_.substr(open, close - open + 1);
      touched_ = ActOnTag(tag, close);
      // The next search starts at this tag's ">", which is no "<".
      searchFrom = close;
      // A control that got a kind is complete; an open list waits for its "</SELECT".
      if (current_.kind != ElementKind::Select && current_.kind != ElementKind::Other) Append();
    }
    // An open list that the body never closes is lost with its options.
    return std::move(controls_);
  }

 private:
  // Runs the step for the tag's name; false when the name has none.
  bool ActOnTag(TextView tag, std::size_t tagEnd) {
    const TextView name = TagName(tag);
    // Only names of the length of one of the five can be that one: most
    // tags are told apart by their length alone.
    switch (name.size()) {
      case 6:
        if (!UpperCaseEquals(name, u"<INPUT")) return false;
        InputStep(tag);
        return true;
      case 7:
        if (UpperCaseEquals(name, u"<SELECT")) {
          SelectStep(tag);
          return true;
        }
        if (!UpperCaseEquals(name, u"<OPTION")) return false;
        OptionStep(tag, tagEnd);
        return true;
      case 8:
        if (!UpperCaseEquals(name, u"</SELECT")) return false;
        // Appended whatever it is: the open list, or a fresh control with no
        // kind when no list is open.
        Append();
        return true;
      case 9:
        if (!UpperCaseEquals(name, u"<TEXTAREA")) return false;
        TextAreaStep(tag);
        return true;
      default:
        return false;
    }
  }

  // Works on the current control even when it is an open list: the list
  // then turns into this control, keeping the options read so far.
  void InputStep(TextView tag) {
    current_.name = GetTagValue("NAME", tag);
    const ElementKind kind = InputKind(GetTagValue("TYPE", tag, u"TEXT"));
    current_.kind = kind;
    switch (kind) {
      case ElementKind::Checkbox:
        // Only the bare keyword checks it; a checkbox's VALUE is never read.
        current_.checked = HasTagFlag("CHECKED", tag);
        break;
      case ElementKind::Hidden:
      case ElementKind::Password:
        current_.value = GetTagValue("VALUE", tag);
        break;
      case ElementKind::Radio:
        RadioStep(tag);
        break;
      case ElementKind::Text:
      case ElementKind::TextArea:
        ReadValueAndMaxlength(tag);
        break;
      default:
        break;  // no kind: the control is dropped
    }
  }

  // All buttons of one name share one control: the latest earlier control
  // of exactly that name, whatever its kind, or else this one.
  void RadioStep(TextView tag) {
    const ParsedOption button{HasTagFlag("CHECKED", tag), GetTagValue("VALUE", tag), {}};
    const std::size_t group = latestByName_.Find(current_.name);
    if (group != NameIndex::kNone) {
      AddOption(controls_[group], button);
      current_.kind = ElementKind::Other;  // joined: this control is dropped
    } else {
      current_.options.clear();
      AddOption(current_, button);
    }
  }

  // Opening a list while one is open reuses that control and drops its options.
  void SelectStep(TextView tag) {
    current_.name = GetTagValue("NAME", tag);
    current_.kind = ElementKind::Select;
    current_.multiple = HasTagFlag("MULTIPLE", tag);
    current_.options.clear();
  }

  // An option goes to the current control whatever it is: outside a list
  // that is a fresh control, dropped at the next tag.
  void OptionStep(TextView tag, std::size_t tagEnd) {
    ParsedOption option;
    option.selected = HasTagFlag("SELECTED", tag);
    const TextView text = OptionText(body_, tagEnd + 1);
    option.text = text;
    const TextView value = GetTagValue("VALUE", tag);
    option.value = value.empty() ? text : value;
    AddOption(current_, option);
  }

  // Only the VALUE attribute gives a text area's value: the text up to its
  // closing tag is never read.
  void TextAreaStep(TextView tag) {
    current_.name = GetTagValue("NAME", tag);
    current_.kind = ElementKind::TextArea;
    ReadValueAndMaxlength(tag);
  }

  void ReadValueAndMaxlength(TextView tag) {
    current_.value = GetTagValue("VALUE", tag);
    current_.maxlength = ReadWholeNumber(GetTagValue("MAXLENGTH", tag));
  }

  static void AddOption(ParsedControl& control, const ParsedOption& option) {
    // Lists mostly grow past a few options: starting at eight spares them
    // the first reallocations.
    if (control.options.capacity() == 0) control.options.reserve(kFirstOptions);
    control.options.push_back(option);
  }

  // Completes the current control; the next tag starts on a fresh one.
  void Append() {
    controls_.push_back(std::move(current_));
    current_ = ParsedControl{};
    touched_ = false;
    // Appended controls never change their name again.
    latestByName_.Set(controls_.size() - 1);
  }

  static constexpr std::size_t kFirstOptions = 8;

  TextView body_;
  std::vector<ParsedControl> controls_;
  ParsedControl current_;
  bool touched_ = false;  // a tag step has worked on current_ since it was made
  NameIndex latestByName_{controls_};
};

}  // namespace

std::vector<ParsedControl> ParseFormElements(TextView body) { return ElementParser(body).Run(); }

}  // namespace pelmet::scan
