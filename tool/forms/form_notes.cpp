#include "forms/form_notes.hpp"

#include <optional>
#include <string_view>
#include <unordered_map>

#include "pelmet/char_references.hpp"
#include "scan/tag_attributes.hpp"
#include "scan/text_search.hpp"
#include "text/ascii.hpp"

namespace pelmet::tool {

namespace {

constexpr std::size_t kShownTagUnits = 80;
constexpr std::size_t kShownValueUnits = 40;

void AppendShortened(Text& out, TextView text, std::size_t most) {
  if (text.size() <= most) {
    out += text;
  } else {
    out += text.substr(0, most - 3);
    out += u"...";
  }
}


// An attribute as a browser reads it: quotes of either kind, the first of
// a name wins.
struct BrowserAttribute {
  TextView name;
  bool hasValue = false;
  char16_t quote = 0;  // '"', '\'' or 0 for an unquoted value
  TextView value;
};

const BrowserAttribute* FindAttribute(const std::vector<BrowserAttribute>& attributes, TextView name) {
  for (const BrowserAttribute& attribute : attributes)
    if (EqualFoldingAscii(attribute.name, name)) return &attribute;
  return nullptr;
}

const BrowserAttribute* FindAttribute(const std::vector<BrowserAttribute>& attributes, std::string_view lowerName) {
  for (const BrowserAttribute& attribute : attributes)
    if (EqualsLowerAscii(attribute.name, lowerName)) return &attribute;
  return nullptr;
}

bool IsNoted(TextView name) {
  for (std::string_view noted : {"name", "type", "value", "maxlength", "action", "method", "checked", "selected",
                                 "multiple", "disabled"})
    if (EqualsLowerAscii(name, noted)) return true;
  return false;
}

// The attributes of `tag` ("<" through its ">", or through the end of the
// text), read as a browser tokenizes a start tag.
void ReadBrowserAttributes(TextView tag, std::vector<BrowserAttribute>& attributes) {
  attributes.clear();
  std::size_t at = 1;
  while (at < tag.size() && !IsHtmlSpace(tag[at]) && tag[at] != u'/' && tag[at] != u'>') ++at;  // the tag name
  while (at < tag.size()) {
    while (at < tag.size() && (IsHtmlSpace(tag[at]) || tag[at] == u'/')) ++at;
    if (at >= tag.size() || tag[at] == u'>') break;
    const std::size_t nameStart = at++;  // a name may begin with "="
    while (at < tag.size() && !IsHtmlSpace(tag[at]) && tag[at] != u'/' && tag[at] != u'>' && tag[at] != u'=') ++at;
    BrowserAttribute attribute;
    attribute.name = tag.substr(nameStart, at - nameStart);
    std::size_t look = at;
    while (look < tag.size() && IsHtmlSpace(tag[look])) ++look;
    if (look < tag.size() && tag[look] == u'=') {
      at = look + 1;
      while (at < tag.size() && IsHtmlSpace(tag[at])) ++at;
      attribute.hasValue = true;
      if (at < tag.size() && (tag[at] == u'"' || tag[at] == u'\'')) {
        attribute.quote = tag[at];
        const std::size_t close = tag.find(attribute.quote, at + 1);
        const std::size_t end = close == TextView::npos ? tag.size() : close;
        attribute.value = tag.substr(at + 1, end - at - 1);
        at = end + 1;
      } else {
        const std::size_t start = at;
        while (at < tag.size() && !IsHtmlSpace(tag[at]) && tag[at] != u'>') ++at;
        attribute.value = tag.substr(start, at - start);
      }
    }
    // Only the attributes the notes look at are kept, so that a tag with
    // ever more attributes costs no more per attribute.
    if (IsNoted(attribute.name) && !FindAttribute(attributes, attribute.name)) attributes.push_back(attribute);
  }
}


// The types the element parser makes a control of.
bool IsReadType(TextView type) {
  for (std::string_view read : {"text", "password", "hidden", "checkbox", "radio", "textarea"})
    if (EqualsLowerAscii(type, read)) return true;
  return false;
}

// Types a browser does not send as a value of their own (buttons, files).
bool IsButtonOrFileType(TextView type) {
  for (std::string_view other : {"submit", "reset", "image", "button", "file"})
    if (EqualsLowerAscii(type, other)) return true;
  return false;
}

class NoteFinder {
 public:
  explicit NoteFinder(FormNotes& notes) : notes_(notes) { notes_.Clear(); }

  void Find(TextView block) {
    const std::size_t formTagEnd = block.find(u'>');
    const std::size_t bodyEnd = scan::FindFolded(block, 0, "</FORM>");
    if (formTagEnd == TextView::npos || bodyEnd == scan::npos || formTagEnd >= bodyEnd + 6) return;
    FormTag(block.substr(0, formTagEnd + 1));
    const TextView body = block.substr(formTagEnd + 1, bodyEnd > formTagEnd ? bodyEnd - formTagEnd - 1 : 0);
    Body(body);
  }

 private:
  // A sentence is written in pieces: plain text, and the page's text in
  // double quotes, shortened.
  struct Quote {
    TextView text;
  };
  void Put(TextView piece) { notes_.Append(piece); }
  void Put(const char16_t* piece) { notes_.Append(piece); }
  void Put(std::string_view ascii) { notes_.AppendAscii(ascii); }
  void Put(Quote quote) {
    if (quote.text.size() <= kShownValueUnits) {
      notes_.AppendQuoted(quote.text);
    } else {
      Text shortened(quote.text.substr(0, kShownValueUnits - 3));
      shortened += u"...";
      notes_.AppendQuoted(shortened);
    }
  }
  template <typename... Pieces>
  void Note(const char* code, TextView tag, const Pieces&... pieces) {
    notes_.Begin(code, tag, kShownTagUnits);
    (Put(pieces), ...);
    notes_.End();
  }

  // What the reading takes for attribute `upperName` against what a browser
  // takes: apostrophes and character references.
  void CompareValue(TextView tag, TextView toolTag, std::string_view upperName, std::string_view lowerName) {
    const BrowserAttribute* attribute = FindAttribute(attributes_, lowerName);
    if (!attribute || !attribute->hasValue) return;
    const TextView read = scan::GetTagValue(upperName, toolTag);
    if (attribute->quote == u'\'') {
      Note(kNoteApostrophes, tag, lowerName, u"='", attribute->value.substr(0, kShownValueUnits),
           attribute->value.size() > kShownValueUnits ? u"...'" : u"'", u" is read as ", Quote{read},
           u", where a browser reads ", Quote{attribute->value}, u": only double quotes enclose a value here.");
      return;
    }
    if (read.find(u'&') == TextView::npos) return;
    const Text decoded = DecodeCharacterReferences(read, ReferenceContext::Attribute);
    if (decoded != read)
      Note(kNoteCharacterReference, tag, u"the ", lowerName, u" ", Quote{read},
           u" keeps its character references as written, where a browser reads ", Quote{decoded}, u".");
  }

  void KeywordWithValue(TextView tag, std::string_view upper, std::string_view lower, const char16_t* consequence) {
    const BrowserAttribute* attribute = FindAttribute(attributes_, lower);
    if (!attribute || !attribute->hasValue || IsTrue(scan::HasTagFlag(upper, tag))) return;
    Note(kNoteKeywordWithValue, tag, lower, u"=", Quote{attribute->value}, u" does not count here, only the bare word ",
         lower, u" does, so ", consequence, u"; a browser takes ", lower, u" with any value.");
  }

  void FormTag(TextView tag) {
    ReadBrowserAttributes(tag, attributes_);
    const TextView toolTag = tag.substr(5, tag.size() - 6);  // after "<FORM", before ">"
    CompareValue(tag, toolTag, "NAME", "name");
    CompareValue(tag, toolTag, "ACTION", "action");
    CompareValue(tag, toolTag, "METHOD", "method");
    const TextView action = scan::GetTagValue("ACTION", toolTag);
    if (const std::size_t hash = action.find(u'#'); hash != TextView::npos)
      Note(kNoteActionFragment, tag, u"the action holds a fragment (", Quote{action.substr(hash)},
           u"), which is sent in the request here; a browser leaves it out.");
  }

  // A control the reading makes (or a SELECT): its name against those
  // before it, its DISABLED attribute.
  void Control(TextView tag, TextView name, bool radio) {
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
          Note(kNoteDuplicateName, tag, u"this radio button joins the earlier control named ", Quote{name},
               u" as one of its options instead of making a group of its own; a browser keeps them apart.");
      } else {
        if (named.count > 0)
          Note(kNoteDuplicateName, tag, u"an earlier control is named ", Quote{name},
               u" too: both are sent, but a fill by that name reaches the first that fits, so address this one as ",
               name, u"[", std::string_view(std::to_string(named.count + 1)), u"].");
        ++named.count;
        named.lastRadio = radio;
      }
    }
    if (FindAttribute(attributes_, "disabled"))
      Note(kNoteDisabled, tag, u"this control is disabled, so a browser does not send it; it is sent here all the same.");
  }

  void Input(TextView tag) {
    ReadBrowserAttributes(tag, attributes_);
    const TextView type = scan::GetTagValue("TYPE", tag, u"TEXT");
    const TextView name = scan::GetTagValue("NAME", tag);
    CompareValue(tag, tag, "NAME", "name");
    CompareValue(tag, tag, "TYPE", "type");
    if (!IsReadType(type)) {
      if (!IsButtonOrFileType(type) && !name.empty())
        Note(kNoteUnreadType, tag, u"an input of type ", Quote{type},
             u" is not read, so it is not sent; a browser sends it as a text field.");
      return;
    }
    const bool checkbox = EqualsLowerAscii(type, "checkbox"), radio = EqualsLowerAscii(type, "radio");
    if (!checkbox) CompareValue(tag, tag, "VALUE", "value");
    if (EqualsLowerAscii(type, "text") || EqualsLowerAscii(type, "textarea")) CompareValue(tag, tag, "MAXLENGTH", "maxlength");
    if (checkbox || radio) KeywordWithValue(tag, "CHECKED", "checked", u"it is not checked");
    Control(tag, name, radio);
  }

  void Select(TextView tag) {
    ReadBrowserAttributes(tag, attributes_);
    CompareValue(tag, tag, "NAME", "name");
    KeywordWithValue(tag, "MULTIPLE", "multiple", u"the list takes a single choice");
    Control(tag, scan::GetTagValue("NAME", tag), false);
    list_ = List{tag, IsTrue(scan::HasTagFlag("MULTIPLE", tag))};
  }

  void Option(TextView tag) {
    ReadBrowserAttributes(tag, attributes_);
    CompareValue(tag, tag, "VALUE", "value");
    KeywordWithValue(tag, "SELECTED", "selected", u"the option is not selected");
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
    ReadBrowserAttributes(tag, attributes_);
    CompareValue(tag, tag, "NAME", "name");
    CompareValue(tag, tag, "VALUE", "value");
    CompareValue(tag, tag, "MAXLENGTH", "maxlength");
    Control(tag, scan::GetTagValue("NAME", tag), false);
    if (after.starts_with(u"\r\n")) {
      after.remove_prefix(2);
    } else if (after.starts_with(u"\n")) {
      after.remove_prefix(1);
    }
    const TextView read = scan::GetTagValue("VALUE", tag);
    const bool same = after.find(u'&') == TextView::npos
                          ? after == read
                          : DecodeCharacterReferences(after, ReferenceContext::Text) == read;
    if (!same) {
      const Text browser = DecodeCharacterReferences(after, ReferenceContext::Text);
      Note(kNoteTextAreaText, tag, u"the value sent is the VALUE attribute (", Quote{read},
           u"), not the text between the tags (", Quote{browser}, u") that a browser sends.");
    }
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
      const TextView name = tag.substr(0, nameEnd);
      if (EqualsLowerAscii(name, "<input")) {
        Input(tag);
      } else if (EqualsLowerAscii(name, "<select")) {
        Select(tag);
      } else if (EqualsLowerAscii(name, "<option")) {
        Option(tag);
      } else if (EqualsLowerAscii(name, "</select")) {
        ListEnd();
      } else if (EqualsLowerAscii(name, "<textarea")) {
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
  FormNotes& notes_;
  std::vector<BrowserAttribute> attributes_;  // of the tag at hand; kept to reuse its memory
  std::unordered_map<Text, Named> names_;
  std::optional<List> list_;
};

}  // namespace

void FormNotes::Begin(const char* code, TextView element, std::size_t mostElementUnits) {
  entries_.push_back({code, texts_.size(), 0, 0, quoted_.size(), 0});
  AppendShortened(texts_, element, mostElementUnits);
  entries_.back().text = texts_.size();
}

void FormNotes::AppendQuoted(TextView pageText) {
  texts_ += u'"';
  const std::size_t begin = texts_.size() - entries_.back().text;
  texts_ += pageText;
  quoted_.push_back({begin, begin + pageText.size()});
  texts_ += u'"';
}

void FindFormNotes(TextView block, FormNotes& notes) { NoteFinder(notes).Find(block); }

}  // namespace pelmet::tool
