// The latest appended control of each name, for the radio step's look-back.
//
// An open-addressing table of small (hash, position) slots over the list of
// controls: a probe usually touches one slot and reads a name only when the
// hashes agree, which keeps the look-back cheap when a form holds tens of
// thousands of differently named controls.
#pragma once

#include <cstdint>
#include <vector>

#include "pelmet/text.hpp"
#include "scan/parsed_form.hpp"

namespace pelmet::scan {

class NameIndex {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  // `controls` is the list the positions refer to; it may grow (and move)
  // while the index is used.
  explicit NameIndex(const std::vector<ParsedControl>& controls) noexcept : controls_(controls) {}

  // Position of the control last set for exactly this name, or kNone.
  std::size_t Find(TextView name) const noexcept;
  // The control's name must not change while the index is used.
  void Set(std::size_t position);

 private:
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t positionPlusOne = 0;  // 0: the slot is free
  };

  TextView NameAt(const Slot& slot) const noexcept { return controls_[slot.positionPlusOne - 1].name; }
  static std::uint32_t Hash(TextView name) noexcept;
  // The slot holding `name`, or the free slot where it belongs.
  std::size_t Probe(std::uint32_t hash, TextView name) const noexcept;
  void Grow();

  const std::vector<ParsedControl>& controls_;
  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

}  // namespace pelmet::scan
