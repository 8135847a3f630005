#include "reference_model.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "scan/upper_case.hpp"

namespace pelmet::reference {

namespace {

// --- Text helpers: 1-based positions, the plainest way to count ------------

std::int32_t Len(const Text& text) { return static_cast<std::int32_t>(text.size()); }

// The character at 1-based `position`, which must lie in 1..Len(text).
char16_t CharAt(const Text& text, std::int32_t position) {
  if (position < 1 || position > Len(text)) std::abort();
  return text[static_cast<std::size_t>(position - 1)];
}

// The characters `first` through `last`; the empty text when last < first.
Text Span(const Text& text, std::int32_t first, std::int32_t last) {
  Text out;
  for (std::int32_t position = first; position <= last; ++position) out += CharAt(text, position);
  return out;
}

enum class Compare { Exact, IgnoringCase };

// Names, keywords and tags match their lower-case forms letter by letter:
// A-Z with a-z, nothing else.
char16_t FoldedLetter(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - u'a' + u'A');
  return c;
}

bool SameCharacter(char16_t a, char16_t b, Compare compare) {
  if (compare == Compare::Exact) return a == b;
  return FoldedLetter(a) == FoldedLetter(b);
}

// Position of the first occurrence of `needle` at or after `start`, or 0;
// also 0 when `start` lies beyond the end of the text.
std::int32_t InStr(std::int32_t start, const Text& text, const Text& needle, Compare compare) {
  if (start < 1 || start > Len(text)) return 0;
  for (std::int32_t position = start; position + Len(needle) - 1 <= Len(text); ++position) {
    bool matches = true;
    for (std::int32_t k = 1; k <= Len(needle); ++k) {
      if (!SameCharacter(CharAt(text, position + k - 1), CharAt(needle, k), compare)) {
        matches = false;
        break;
      }
    }
    if (matches) return position;
  }
  return 0;
}

bool IsWhiteSpace(char16_t c) { return c == u'\r' || c == u'\n' || c == u'\t' || c == u' '; }

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Upper-casing is a platform service here, as the locale's would be; the
// core's mapping has its own table tests.
Text UpperCaseOf(const Text& text) { return scan::UpperCase(text); }

}  // namespace

// --- Tag attribute scanner -------------------------------------------------

Text GetTagValue(const Text& name, const Text& tag, const Text& defaultValue) {
  const std::int32_t n = Len(tag);
  const std::int32_t l = Len(name);
  std::int32_t searchStart = 1;
  for (;;) {
    const std::int32_t p = InStr(searchStart, tag, name, Compare::IgnoringCase);
    if (p == 0) return defaultValue;
    if (p == 1) {
      searchStart = p + l + 1;
      continue;
    }
    if (!IsWhiteSpace(CharAt(tag, p - 1))) {
      searchStart = p + l + 1;
      continue;
    }
    if (p + l <= n) {
      const char16_t c = CharAt(tag, p + l);
      if (!IsWhiteSpace(c) && c != u'=') {
        searchStart = p + l + 1;
        continue;
      }
    }
    std::int32_t j = p + l;
    while (j <= n && IsWhiteSpace(CharAt(tag, j))) ++j;
    if (j > n) return defaultValue;
    if (CharAt(tag, j) != u'=') {
      searchStart = j;
      continue;
    }
    std::int32_t k = j + 1;
    while (k <= n && IsWhiteSpace(CharAt(tag, k))) ++k;
    if (k > n) return defaultValue;
    if (CharAt(tag, k) == u'"') {
      const std::int32_t q = InStr(k + 1, tag, u"\"", Compare::Exact);
      if (q == 0) return defaultValue;
      return Span(tag, k + 1, q - 1);
    }
    std::int32_t e = k;
    while (e <= n) {
      const char16_t c = CharAt(tag, e);
      if (c == u' ' || c == u'\r' || c == u'\n' || c == u'\t' || c == u'>') break;
      ++e;
    }
    if (e <= n) return Span(tag, k, e - 1);
    return Span(tag, k, n);
  }
}

std::int16_t HasTagFlag(const Text& keyword, const Text& tag) {
  const std::int32_t p = InStr(1, tag, keyword, Compare::IgnoringCase);
  if (p == 0) return 0;
  if (p >= 2 && !IsWhiteSpace(CharAt(tag, p - 1))) return 0;
  const std::int32_t after = p + Len(keyword);
  if (after > Len(tag)) return 0;
  const char16_t c = CharAt(tag, after);
  if (IsWhiteSpace(c) || c == u'>') return -1;
  return 0;
}

std::int32_t ReadNumber(const Text& value) {
  // The number the value begins with, copied out character by character.
  const std::int32_t n = Len(value);
  std::int32_t at = 1;
  std::string number;
  if (at <= n && (CharAt(value, at) == u'+' || CharAt(value, at) == u'-')) {
    number += static_cast<char>(CharAt(value, at));
    ++at;
  }
  std::int32_t digits = 0;
  while (at <= n && IsDigit(CharAt(value, at))) {
    number += static_cast<char>(CharAt(value, at));
    ++at;
    ++digits;
  }
  // A point belongs to the number when a digit stands on either side of it:
  // "12." reads as 12 and "12.e5" as 1200000, ".5" as 0.5, "." alone as 0.
  if (at <= n && CharAt(value, at) == u'.') {
    std::int32_t fractionDigits = 0;
    while (at + 1 + fractionDigits <= n && IsDigit(CharAt(value, at + 1 + fractionDigits))) ++fractionDigits;
    if (digits > 0 || fractionDigits > 0) {
      number += '.';
      for (std::int32_t k = 1; k <= fractionDigits; ++k) number += static_cast<char>(CharAt(value, at + k));
      at += 1 + fractionDigits;
      digits += fractionDigits;
    }
  }
  if (digits == 0) return 0;
  if (at <= n && (CharAt(value, at) == u'E' || CharAt(value, at) == u'e')) {
    std::string exponent = "e";
    std::int32_t k = at + 1;
    if (k <= n && (CharAt(value, k) == u'+' || CharAt(value, k) == u'-')) {
      exponent += static_cast<char>(CharAt(value, k));
      ++k;
    }
    std::int32_t exponentDigits = 0;
    while (k <= n && IsDigit(CharAt(value, k))) {
      exponent += static_cast<char>(CharAt(value, k));
      ++k;
      ++exponentDigits;
    }
    if (exponentDigits > 0) number += exponent;
  }
  // The C library reads it, in the "C" locale the fuzzers never leave.
  const double read = std::strtod(number.c_str(), nullptr);

  // Then the nearest whole number, halves to the even one, and the 32-bit
  // range, where values beyond it stop at its bounds.
  if (read >= 2147483647.0) return 2147483647;
  if (read <= -2147483648.0) return -2147483647 - 1;
  double whole = std::floor(read);
  const double rest = read - whole;
  if (rest > 0.5) whole += 1;
  if (rest == 0.5 && std::fmod(whole, 2.0) != 0) whole += 1;
  return static_cast<std::int32_t>(whole);
}

// --- Form locator ------------------------------------------------------------

std::int16_t Form::FindHTMLForm(const std::optional<Text>& newData) {
  if (newData) {
    pageText_ = *newData;
    pagePos_ = 1;
  }
  // A new object's cursor is 0: its search finds nothing.
  std::int32_t s = 0;
  if (pagePos_ >= 1) s = InStr(pagePos_, pageText_, u"<FORM", Compare::IgnoringCase);
  std::int32_t c = 0;
  if (s != 0) {
    std::int32_t t = s;
    for (;;) {
      const std::int32_t b = InStr(t, pageText_, u"</", Compare::Exact);
      if (b == 0) break;
      c = InStr(b, pageText_, u">", Compare::Exact);
      if (c == 0) break;
      if (InStr(1, Span(pageText_, b, c - 1), u"FORM", Compare::IgnoringCase) != 0) break;
      t = c;
      c = 0;
    }
  }
  if (s == 0 || c == 0) {
    pagePos_ = 1;
    rawFormData = Text();
    pageText_ = Text();
    return 0;
  }
  pagePos_ = c;
  rawFormData = Span(pageText_, s, c);
  return ParseForm();
}

std::int16_t Form::ParseForm() {
  name = Text();
  method = Text();
  action = Text();
  formElements.clear();
  return ParseFormTag();
}

std::int16_t Form::ParseFormTag() {
  const std::int32_t s = InStr(1, rawFormData, u"<FORM", Compare::IgnoringCase);
  if (s == 0) return 0;
  const std::int32_t e = InStr(s, rawFormData, u"</FORM>", Compare::IgnoringCase);
  if (e == 0) return 0;
  const std::int32_t g = InStr(s, rawFormData, u">", Compare::Exact);
  if (!(g > 0 && g < e + 6)) return 0;
  const Text tagText = Span(rawFormData, s + 5, g - 1);
  name = GetTagValue(u"NAME", tagText);
  action = GetTagValue(u"ACTION", tagText);
  method = UpperCaseOf(GetTagValue(u"METHOD", tagText, u"GET"));
  if (action == u"") return 0;
  ParseFormElements(Span(rawFormData, g + 1, e - 1));
  return -1;
}

// --- Form element parser -----------------------------------------------------

namespace {

using ElementRef = std::shared_ptr<Element>;
using Elements = std::vector<ElementRef>;

void RadioStep(Elements& formElements, Element& current, const Text& tag) {
  Option button;
  button.value = GetTagValue(u"VALUE", tag, u"");
  button.selected = HasTagFlag(u"CHECKED", tag);
  ElementRef group;
  for (std::int32_t i = static_cast<std::int32_t>(formElements.size()); i >= 1; --i) {
    if (formElements[static_cast<std::size_t>(i - 1)]->name == current.name) {
      group = formElements[static_cast<std::size_t>(i - 1)];
      break;
    }
  }
  if (group) {
    group->options.push_back(button);
    current.elementType = u"";
  } else {
    current.options = {};
    current.options.push_back(button);
  }
}

void InputStep(Elements& formElements, Element& current, const Text& tag) {
  current.name = GetTagValue(u"NAME", tag);
  current.elementType = UpperCaseOf(GetTagValue(u"TYPE", tag, u"TEXT"));
  const Text kind = UpperCaseOf(current.elementType);
  if (kind == u"CHECKBOX") {
    current.checked = HasTagFlag(u"CHECKED", tag);
  } else if (kind == u"HIDDEN") {
    current.value = GetTagValue(u"VALUE", tag);
  } else if (kind == u"PASSWORD") {
    current.value = GetTagValue(u"VALUE", tag);
  } else if (kind == u"RADIO") {
    RadioStep(formElements, current, tag);
  } else if (kind == u"TEXT") {
    current.value = GetTagValue(u"VALUE", tag);
    current.maxlength = ReadNumber(GetTagValue(u"MAXLENGTH", tag));
  } else if (kind == u"TEXTAREA") {
    current.value = GetTagValue(u"VALUE", tag);
    current.maxlength = ReadNumber(GetTagValue(u"MAXLENGTH", tag));
  } else {
    current.elementType = u"";
  }
}

void SelectStep(Element& current, const Text& tag) {
  current.name = GetTagValue(u"NAME", tag, u"");
  current.elementType = u"SELECT";
  current.multiple = HasTagFlag(u"MULTIPLE", tag);
  current.options = {};
}

void OptionStep(Element& current, const Text& body, std::int32_t g, const Text& tag) {
  const std::int32_t n = Len(body);
  Option option;
  option.selected = HasTagFlag(u"SELECTED", tag);
  if (g < n) {
    const std::int32_t carriageReturn = InStr(g, body, u"\r", Compare::Exact);
    const std::int32_t lineFeed = InStr(g, body, u"\n", Compare::Exact);
    const std::int32_t lessThan = InStr(g, body, u"<", Compare::Exact);
    std::int32_t e = n + 1;
    if (carriageReturn != 0 && carriageReturn < e) e = carriageReturn;
    if (lineFeed != 0 && lineFeed < e) e = lineFeed;
    if (lessThan != 0 && lessThan < e) e = lessThan;
    const Text untrimmed = Span(body, g + 1, e - 1);
    std::int32_t first = 1;
    std::int32_t last = Len(untrimmed);
    while (first <= last && CharAt(untrimmed, first) == u' ') ++first;
    while (last >= first && CharAt(untrimmed, last) == u' ') --last;
    option.text = Span(untrimmed, first, last);
  } else {
    option.text = u"";
  }
  option.value = GetTagValue(u"VALUE", tag, u"");
  if (option.value == u"") option.value = option.text;
  current.options.push_back(option);
}

void TextAreaStep(Element& current, const Text& tag) {
  current.name = GetTagValue(u"NAME", tag, u"");
  current.elementType = u"TEXTAREA";
  current.value = GetTagValue(u"VALUE", tag);
  current.maxlength = ReadNumber(GetTagValue(u"MAXLENGTH", tag));
}

}  // namespace

void Form::ParseFormElements(const Text& body) {
  formElements.clear();
  std::int32_t searchPosition = 1;
  ElementRef current;
  for (;;) {
    if (!(current && current->elementType == u"SELECT")) current = std::make_shared<Element>();
    const std::int32_t t = InStr(searchPosition, body, u"<", Compare::Exact);
    if (t == 0) return;
    const std::int32_t g = InStr(t + 1, body, u">", Compare::Exact);
    if (g == 0) return;
    const Text tagText = Span(body, t, g);
    std::int32_t walk = 1;
    while (!IsWhiteSpace(CharAt(tagText, walk)) && CharAt(tagText, walk) != u'>') ++walk;
    const Text tagName = UpperCaseOf(Span(tagText, 1, walk - 1));
    if (tagName == u"<INPUT") {
      InputStep(formElements, *current, tagText);
    } else if (tagName == u"<SELECT") {
      SelectStep(*current, tagText);
    } else if (tagName == u"<OPTION") {
      OptionStep(*current, body, g, tagText);
    } else if (tagName == u"</SELECT") {
      formElements.push_back(current);
      current = std::make_shared<Element>();
    } else if (tagName == u"<TEXTAREA") {
      TextAreaStep(*current, tagText);
    }
    searchPosition = g;
    if (current->elementType != u"SELECT" && current->elementType != u"") formElements.push_back(current);
  }
}

}  // namespace pelmet::reference
