// The kinds of control an HTMLFormElement stands for, and what each sends.
//
// This is the one place that knows the ElementType words: the element
// parser stores them, the query builder and the tool read them back.
#pragma once

#include <cstdint>

#include "pelmet/text.hpp"

namespace pelmet {

enum class ElementKind : std::uint8_t {
  Text,
  Password,
  Hidden,
  TextArea,
  Checkbox,
  Radio,
  Select,
  Submit,
  Reset,
  // Any other word, the empty one included (a control the parser dropped,
  // or whatever a client stored).
  Other,
};

// The kind an ElementType word names. The comparison is exact: the parser
// stores upper-case words, and a word in another case ("checkbox", which
// only a client can store) is Other.
ElementKind KindOf(TextView elementType) noexcept;

// The word stored in ElementType for a kind; the empty word for Other.
TextView TypeWord(ElementKind kind) noexcept;

// What a control contributes to the query string.
enum class Sends : std::uint8_t {
  Nothing,          // submit and reset buttons
  CheckedState,     // a checkbox: its name with TRUE or FALSE, checked or not
  SelectedOptions,  // a list or radio group: its name with each selected option's
                    // Value; only the first one unless Multiple
  Value,            // every other control: its name with its own Value
};

constexpr Sends WhatItSends(ElementKind kind) noexcept {
  switch (kind) {
    case ElementKind::Submit:
    case ElementKind::Reset: return Sends::Nothing;
    case ElementKind::Checkbox: return Sends::CheckedState;
    case ElementKind::Radio:
    case ElementKind::Select: return Sends::SelectedOptions;
    default: return Sends::Value;
  }
}

}  // namespace pelmet
