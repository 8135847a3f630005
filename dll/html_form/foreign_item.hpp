// A collection member that a client added and that is not one of our objects.
#pragma once

#include "com/com_ptr.hpp"
#include "pelmet/collection.hpp"

namespace pelmet::dll {

class VariantItem final : public ForeignItem {
 public:
  // Keeps a copy of the value (references dereferenced).
  explicit VariantItem(const VARIANT& value);

  const VARIANT& Value() const noexcept { return *value_.get(); }

  bool PropertyAsTruth(TextView name) const override;
  Text PropertyAsText(TextView name) const override;

 private:
  Variant Property(TextView name) const;

  Variant value_;
};

}  // namespace pelmet::dll
