// The latest appended element of each name, for the radio step's look-back.
//
// An open-addressing table of small (hash, element) slots: a probe usually
// touches one slot and reads a name only when the hashes agree, which keeps
// the look-back cheap when a form holds tens of thousands of differently
// named controls.
#pragma once

#include <cstdint>
#include <vector>

#include "pelmet/html_form_element.hpp"
#include "pelmet/text.hpp"

namespace pelmet::scan {

class NameIndex {
 public:
  // The element last set for exactly this name, or null.
  HTMLFormElement* Find(TextView name) const noexcept;
  // The element's name must not change while the index is used.
  void Set(HTMLFormElement* element);

 private:
  struct Slot {
    std::uint32_t hash = 0;
    HTMLFormElement* element = nullptr;  // null: the slot is free
  };

  static std::uint32_t Hash(TextView name) noexcept;
  // The slot holding `name`, or the free slot where it belongs.
  std::size_t Probe(std::uint32_t hash, TextView name) const noexcept;
  void Grow();

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

}  // namespace pelmet::scan
