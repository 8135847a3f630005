// The HTML standard's list of active formatting elements (13.2.4.3), with
// markers. The "Noah's Ark" clause (no more than three equal elements after
// the last marker) is checked against counts of equal elements, so that a
// run of formatting elements that all differ does not make each push read
// the whole list.
#pragma once

#include <cstdint>
#include <vector>

#include "browser/document.hpp"

namespace pelmet::browser {

class FormattingElements {
 public:
  // `document` is read for comparing attributes; `inList[node]` is kept as
  // whether the node is in the list.
  FormattingElements(const Document& document, std::vector<std::uint8_t>& inList)
      : document_(document), inList_(inList) {}

  std::size_t Size() const noexcept { return entries_.size(); }
  // kNoNode for a marker.
  NodeIndex At(std::size_t index) const noexcept { return entries_[index].node; }
  bool Contains(NodeIndex node) const noexcept { return node < inList_.size() && inList_[node]; }

  void PushMarker();
  // Pushes `element`, first removing the earliest of three equal elements
  // after the last marker if there are three.
  void Push(NodeIndex element);
  void Remove(NodeIndex element);
  // Puts `element` in the place of the entry at `index`.
  void ReplaceAt(std::size_t index, NodeIndex element);
  void InsertAt(std::size_t index, NodeIndex element);
  void ClearToLastMarker();
  // Where `element` is in the list; Size() when it is not.
  std::size_t IndexOf(NodeIndex element) const noexcept;
  // The last element after the last marker that is an HTML element with
  // `tag`; kNoNode when there is none.
  NodeIndex LastAfterMarker(Tag tag) const noexcept;

 private:
  struct Entry {
    NodeIndex node;        // kNoNode: a marker
    std::uint64_t print;   // tag and attributes, hashed
    std::uint32_t markers; // markers before it: which stretch of the list it is in
  };

  std::uint64_t Fingerprint(NodeIndex element) const;
  bool Equal(NodeIndex a, NodeIndex b) const;
  Entry MakeEntry(NodeIndex element, std::uint32_t markers) const;
  static std::uint64_t PrintKey(std::uint64_t print, std::uint32_t markers) noexcept {
    return (print * 0x9E3779B97F4A7C15ull) ^ markers;
  }
  static std::uint64_t TagKey(Tag tag, std::uint32_t markers) noexcept {
    return (std::uint64_t{1} << 63) | (std::uint64_t{markers} << 16) | static_cast<std::uint64_t>(tag);
  }
  void Count(const Entry& entry, int change);
  void SetInList(NodeIndex node, bool in);

  const Document& document_;
  std::vector<std::uint8_t>& inList_;
  std::vector<Entry> entries_;
  std::uint32_t markers_ = 0;
  // Counts by 64-bit key in one flat array (open addressing): a look-up on
  // every push touches one place, where a node-based map chases pointers.
  class CountTable {
   public:
    std::uint32_t Get(std::uint64_t key) const noexcept;
    void Add(std::uint64_t key, int change);

   private:
    struct Cell {
      std::uint64_t key = 0;
      std::uint32_t count = 0;  // 0: empty
    };
    std::size_t Home(std::uint64_t key) const noexcept { return (key * 0x9E3779B97F4A7C15ull) >> shift_; }
    void Grow();
    std::vector<Cell> cells_;
    std::size_t used_ = 0;
    unsigned shift_ = 64;
  };

  // Entries per fingerprint and per tag, each in its stretch between markers.
  CountTable counts_;
};

}  // namespace pelmet::browser
