// An ordered, 1-based list of references, optionally keyed.
//
// Members are usually Pelmet's own objects, but a client may add anything:
// an adapter wraps such a value in a ForeignItem, and a member may be null.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "pelmet/object.hpp"
#include "pelmet/text.hpp"

namespace pelmet {

// A member that is not one of Pelmet's own objects. The query builder reads
// option members by property name; an adapter answers for its own values.
class ForeignItem : public Object {
 public:
  // Throws AutomationError when the value is no object, has no such
  // property or the property cannot be converted.
  virtual bool PropertyAsTruth(TextView name) const = 0;  // Null counts as false
  virtual Text PropertyAsText(TextView name) const = 0;
};

class Collection : public Object {
 public:
  std::int32_t Count() const noexcept { return static_cast<std::int32_t>(entries_.size()); }

  // Room for `count` members in all, so that adding them allocates no more.
  void Reserve(std::size_t count) { entries_.reserve(count); }

  void Add(Ref<Object> item) { entries_.push_back({std::move(item), nullptr}); }
  // Inserts so that the new member ends up at 1-based `position` (1..Count()+1).
  // A key must not be in use already (compared ignoring A-Z case).
  void Insert(std::int32_t position, Ref<Object> item, std::optional<Text> key = std::nullopt);
  void Remove(std::int32_t position);

  // 1-based; throws AutomationError::SubscriptOutOfRange outside 1..Count().
  const Ref<Object>& Item(std::int32_t position) const;
  // Position of the member with this key (compared ignoring A-Z case), or 0.
  std::int32_t FindKey(TextView key) const noexcept;

  template <class F>
  void ForEach(F&& visit) const {
    for (const auto& entry : entries_) visit(entry.item);
  }

 private:
  // Keys are rare (clients only), so an entry keeps just a pointer to one:
  // the parser's long lists stay small.
  struct Entry {
    Ref<Object> item;
    std::unique_ptr<const Text> key;
  };
  std::vector<Entry> entries_;
};

}  // namespace pelmet
