#include "form_notes.hpp"

#include <optional>
#include <string_view>
#include <unordered_map>

#include "pelmet/char_references.hpp"
#include "scan/tag_attributes.hpp"
#include "scan/text_search.hpp"

namespace pelmet::tool {

namespace {

constexpr std::size_t kShownTagUnits = 80;
constexpr std::size_t kShownValueUnits = 40;

Text Shortened(TextView text, std::size_t most) {
  if (text.size() <= most) return Text(text);
  return Text(text.substr(0, most - 3)) + u"...";
}

// A page's text in double quotes inside a sentence.
Text Q(TextView text) {
  Text quoted(1, u'"');
  quoted += Shortened(text, kShownValueUnits);
  quoted += u'"';
  return quoted;
}

Text Widen(std::string_view ascii) { return Text(ascii.begin(), ascii.end()); }

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool EqualsLower(TextView text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (Lower(text[i]) != static_cast<char16_t>(lower[i])) return false;
  return true;
}

// An attribute as a browser reads it: quotes of either kind, the first of
// a name wins.
struct BrowserAttribute {
  TextView name;
  bool hasValue = false;
  char16_t quote = 0;  // '"', '\'' or 0 for an unquoted value
  TextView value;
};

bool EqualsFolded(TextView a, TextView b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

bool IsHtmlWhite(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }

// The attributes of `tag` ("<" through its ">", or through the end of the
// text), read as a browser tokenizes a start tag.
std::vector<BrowserAttribute> BrowserAttributes(TextView tag) {
  std::vector<BrowserAttribute> attributes;
  std::size_t at = 1;
  while (at < tag.size() && !IsHtmlWhite(tag[at]) && tag[at] != u'/' && tag[at] != u'>') ++at;  // the tag name
  while (at < tag.size()) {
    while (at < tag.size() && (IsHtmlWhite(tag[at]) || tag[at] == u'/')) ++at;
    if (at >= tag.size() || tag[at] == u'>') break;
    const std::size_t nameStart = at++;  // a name may begin with "="
    while (at < tag.size() && !IsHtmlWhite(tag[at]) && tag[at] != u'/' && tag[at] != u'>' && tag[at] != u'=') ++at;
    BrowserAttribute attribute;
    attribute.name = tag.substr(nameStart, at - nameStart);
    std::size_t look = at;
    while (look < tag.size() && IsHtmlWhite(tag[look])) ++look;
    if (look < tag.size() && tag[look] == u'=') {
      at = look + 1;
      while (at < tag.size() && IsHtmlWhite(tag[at])) ++at;
      attribute.hasValue = true;
      if (at < tag.size() && (tag[at] == u'"' || tag[at] == u'\'')) {
        attribute.quote = tag[at];
        const std::size_t close = tag.find(attribute.quote, at + 1);
        const std::size_t end = close == TextView::npos ? tag.size() : close;
        attribute.value = tag.substr(at + 1, end - at - 1);
        at = end + 1;
      } else {
        const std::size_t start = at;
        while (at < tag.size() && !IsHtmlWhite(tag[at]) && tag[at] != u'>') ++at;
        attribute.value = tag.substr(start, at - start);
      }
    }
    bool seen = false;
    for (const BrowserAttribute& earlier : attributes) seen = seen || EqualsFolded(earlier.name, attribute.name);
    if (!seen) attributes.push_back(attribute);
  }
  return attributes;
}

const BrowserAttribute* FindAttribute(const std::vector<BrowserAttribute>& attributes, std::string_view lowerName) {
  for (const BrowserAttribute& attribute : attributes)
    if (EqualsLower(attribute.name, lowerName)) return &attribute;
  return nullptr;
}

// The types the element parser makes a control of.
bool IsReadType(TextView upperType) {
  for (std::string_view type : {"TEXT", "PASSWORD", "HIDDEN", "CHECKBOX", "RADIO", "TEXTAREA"})
    if (upperType == Widen(type)) return true;
  return false;
}

// Types a browser does not send as a value of their own (buttons, files).
bool IsButtonOrFileType(TextView upperType) {
  for (std::string_view type : {"SUBMIT", "RESET", "IMAGE", "BUTTON", "FILE"})
    if (upperType == Widen(type)) return true;
  return false;
}

Text Upper(TextView text) {
  Text upper(text);
  for (char16_t& c : upper)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  return upper;
}

class NoteFinder {
 public:
  std::vector<FormNote> Find(TextView block) {
    const std::size_t formTagEnd = block.find(u'>');
    const std::size_t bodyEnd = scan::FindFolded(block, 0, "</FORM>");
    if (formTagEnd == TextView::npos || bodyEnd == scan::npos || formTagEnd >= bodyEnd + 6) return {};
    FormTag(block.substr(0, formTagEnd + 1));
    const TextView body = block.substr(formTagEnd + 1, bodyEnd > formTagEnd ? bodyEnd - formTagEnd - 1 : 0);
    Body(body);
    return std::move(notes_);
  }

 private:
  void Note(const char* code, TextView tag, Text text) {
    notes_.push_back({code, Shortened(tag, kShownTagUnits), std::move(text)});
  }

  // What the reading takes for attribute `upperName` against what a browser
  // takes: apostrophes and character references.
  void CompareValue(TextView tag, TextView toolTag, const std::vector<BrowserAttribute>& attributes,
                    std::string_view upperName, std::string_view lowerName) {
    const BrowserAttribute* attribute = FindAttribute(attributes, lowerName);
    if (!attribute || !attribute->hasValue) return;
    const TextView read = scan::GetTagValue(upperName, toolTag);
    const Text name = Widen(lowerName);
    if (attribute->quote == u'\'') {
      Note(kNoteApostrophes, tag,
           name + u"='" + Shortened(attribute->value, kShownValueUnits) + u"' is read as " + Q(read) +
               u", where a browser reads " + Q(attribute->value) +
               u": only double quotes enclose a value here.");
      return;
    }
    if (read.find(u'&') == TextView::npos) return;
    const Text decoded = DecodeCharacterReferences(read, ReferenceContext::Attribute);
    if (decoded != read)
      Note(kNoteCharacterReference, tag,
           u"the " + name + u" " + Q(read) + u" keeps its character references as written, where a browser reads " +
               Q(decoded) + u".");
  }

  void KeywordWithValue(TextView tag, const std::vector<BrowserAttribute>& attributes, std::string_view upper,
                        std::string_view lower, const char16_t* consequence) {
    const BrowserAttribute* attribute = FindAttribute(attributes, lower);
    if (!attribute || !attribute->hasValue || IsTrue(scan::HasTagFlag(upper, tag))) return;
    const Text name = Widen(lower);
    Note(kNoteKeywordWithValue, tag,
         name + u"=" + Q(attribute->value) + u" does not count here, only the bare word " + name + u" does, so " +
             consequence + u"; a browser takes " + name + u" with any value.");
  }

  void FormTag(TextView tag) {
    const std::vector<BrowserAttribute> attributes = BrowserAttributes(tag);
    const TextView toolTag = tag.substr(5, tag.size() - 6);  // after "<FORM", before ">"
    CompareValue(tag, toolTag, attributes, "NAME", "name");
    CompareValue(tag, toolTag, attributes, "ACTION", "action");
    CompareValue(tag, toolTag, attributes, "METHOD", "method");
    const TextView action = scan::GetTagValue("ACTION", toolTag);
    if (const std::size_t hash = action.find(u'#'); hash != TextView::npos)
      Note(kNoteActionFragment, tag,
           u"the action holds a fragment (" + Q(action.substr(hash)) +
               u"), which is sent in the request here; a browser leaves it out.");
  }

  // A control the reading makes (or a SELECT): its name against those
  // before it, its DISABLED attribute.
  void Control(TextView tag, const std::vector<BrowserAttribute>& attributes, TextView name, bool radio) {
    if (name.empty()) {
      Note(kNoteNoName, tag,
           u"this control has no name, yet it is sent, as \"=\" and its value; a browser leaves out a control "
           u"without a name.");
    } else {
      // A radio button joins the latest control of its name, whatever its
      // kind, and makes no control of its own then.
      Named& named = names_[Text(name)];
      if (radio && named.count > 0) {
        if (!named.lastRadio)
          Note(kNoteDuplicateName, tag,
               u"this radio button joins the earlier control named " + Q(name) +
                   u" as one of its options instead of making a group of its own; a browser keeps them apart.");
      } else {
        if (named.count > 0)
          Note(kNoteDuplicateName, tag,
               u"an earlier control is named " + Q(name) + u" too: both are sent, but a fill by that name reaches "
               u"the first that fits, so address this one as " + Text(name) + u"[" +
                   Widen(std::to_string(named.count + 1)) + u"].");
        ++named.count;
        named.lastRadio = radio;
      }
    }
    if (FindAttribute(attributes, "disabled"))
      Note(kNoteDisabled, tag, u"this control is disabled, so a browser does not send it; it is sent here all the same.");
  }

  void Input(TextView tag) {
    const std::vector<BrowserAttribute> attributes = BrowserAttributes(tag);
    const TextView written = scan::GetTagValue("TYPE", tag, u"TEXT");
    const Text type = Upper(written);
    const TextView name = scan::GetTagValue("NAME", tag);
    CompareValue(tag, tag, attributes, "NAME", "name");
    CompareValue(tag, tag, attributes, "TYPE", "type");
    if (!IsReadType(type)) {
      if (!IsButtonOrFileType(type) && !name.empty())
        Note(kNoteUnreadType, tag,
             u"an input of type " + Q(written) + u" is not read, so it is not sent; a browser sends it as a text "
             u"field.");
      return;
    }
    const bool checkable = type == u"CHECKBOX" || type == u"RADIO";
    if (type != u"CHECKBOX") CompareValue(tag, tag, attributes, "VALUE", "value");
    if (checkable) KeywordWithValue(tag, attributes, "CHECKED", "checked", u"it is not checked");
    Control(tag, attributes, name, type == u"RADIO");
  }

  void Select(TextView tag) {
    const std::vector<BrowserAttribute> attributes = BrowserAttributes(tag);
    CompareValue(tag, tag, attributes, "NAME", "name");
    KeywordWithValue(tag, attributes, "MULTIPLE", "multiple", u"the list takes a single choice");
    Control(tag, attributes, scan::GetTagValue("NAME", tag), false);
    list_ = List{tag, IsTrue(scan::HasTagFlag("MULTIPLE", tag))};
  }

  void Option(TextView tag) {
    const std::vector<BrowserAttribute> attributes = BrowserAttributes(tag);
    CompareValue(tag, tag, attributes, "VALUE", "value");
    KeywordWithValue(tag, attributes, "SELECTED", "selected", u"the option is not selected");
    if (!list_) return;
    ++list_->options;
    list_->anySelected = list_->anySelected || IsTrue(scan::HasTagFlag("SELECTED", tag));
  }

  void ListEnd() {
    if (list_ && !list_->multiple && list_->options > 0 && !list_->anySelected)
      Note(kNoteNoSelectedOption, list_->tag,
           u"no option of this single-choice list is selected, so nothing is sent for it; a browser sends its "
           u"first option.");
    list_.reset();
  }

  // `after` is the text behind the tag, up to the next "<".
  void TextArea(TextView tag, TextView after) {
    const std::vector<BrowserAttribute> attributes = BrowserAttributes(tag);
    CompareValue(tag, tag, attributes, "NAME", "name");
    CompareValue(tag, tag, attributes, "VALUE", "value");
    Control(tag, attributes, scan::GetTagValue("NAME", tag), false);
    if (after.starts_with(u"\r\n")) {
      after.remove_prefix(2);
    } else if (after.starts_with(u"\n")) {
      after.remove_prefix(1);
    }
    const Text browser = DecodeCharacterReferences(after, ReferenceContext::Text);
    const TextView read = scan::GetTagValue("VALUE", tag);
    if (browser != read)
      Note(kNoteTextAreaText, tag,
           u"the value sent is the VALUE attribute (" + Q(read) + u"), not the text between the tags (" + Q(browser) +
               u") that a browser sends.");
  }

  // The tags as the element parser walks them: "<" to the first ">" after it.
  void Body(TextView body) {
    std::size_t from = 0;
    for (;;) {
      const std::size_t open = scan::FindChar(body, from, u'<');
      if (open == scan::npos) return;
      const std::size_t close = scan::FindChar(body, open + 1, u'>');
      if (close == scan::npos) return;
      const TextView tag = body.substr(open, close - open + 1);
      std::size_t nameEnd = 0;
      while (!scan::IsWhite(tag[nameEnd]) && tag[nameEnd] != u'>') ++nameEnd;
      const Text name = Upper(tag.substr(0, nameEnd));
      if (name == u"<INPUT") {
        Input(tag);
      } else if (name == u"<SELECT") {
        Select(tag);
      } else if (name == u"<OPTION") {
        Option(tag);
      } else if (name == u"</SELECT") {
        ListEnd();
      } else if (name == u"<TEXTAREA") {
        const std::size_t next = scan::FindChar(body, close + 1, u'<');
        TextArea(tag, body.substr(close + 1, (next == scan::npos ? body.size() : next) - close - 1));
      }
      from = close;
    }
  }

  struct Named {
    std::size_t count = 0;  // controls of the name so far, a radio group counting once
    bool lastRadio = false;
  };
  struct List {
    TextView tag;
    bool multiple = false;
    std::size_t options = 0;
    bool anySelected = false;
  };
  std::vector<FormNote> notes_;
  std::unordered_map<Text, Named> names_;
  std::optional<List> list_;
};

}  // namespace

std::vector<FormNote> FindFormNotes(TextView block) { return NoteFinder().Find(block); }

}  // namespace pelmet::tool
