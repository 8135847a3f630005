// A deliberately plain model of the form scanning, for differential fuzzing.
//
// Every routine spells out the rules of docs/scanning.md one at a time:
// 1-based positions, a fresh search wherever a rule looks for something,
// linear walks, no indexes and no fast paths. It is slow on purpose; its
// only job is to say what the fast code in core/scan must produce.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "pelmet/text.hpp"

namespace pelmet::reference {

// --- Tag attribute scanner -------------------------------------------------

// The value of attribute `name` (upper case) in `tag`, or `defaultValue`.
Text GetTagValue(const Text& name, const Text& tag, const Text& defaultValue = Text());

// True (-1) when the first occurrence of `keyword` stands as a bare attribute.
std::int16_t HasTagFlag(const Text& keyword, const Text& tag);

// The whole number a MAXLENGTH value begins with, halves to even, saturated.
std::int32_t ReadNumber(const Text& value);

// --- Form, elements and options as plain values ----------------------------

struct Option {
  std::int16_t selected = 0;
  Text value;
  Text text;
};

struct Element {
  Text elementType;
  Text name;
  Text value;
  std::int32_t maxlength = 0;
  std::int16_t checked = 0;
  std::int16_t multiple = 0;
  std::vector<Option> options;
};

// One form object walking the forms of its page.
class Form {
 public:
  // FindHTMLForm; `newData` absent continues the walk.
  std::int16_t FindHTMLForm(const std::optional<Text>& newData);

  Text rawFormData;
  Text name;
  Text method;
  Text action;
  std::vector<std::shared_ptr<Element>> formElements;

 private:
  std::int16_t ParseForm();
  std::int16_t ParseFormTag();
  void ParseFormElements(const Text& body);

  Text pageText_;
  std::int32_t pagePos_ = 0;
};

}  // namespace pelmet::reference
