/*
 * Implements IEnumVARIANT over a core Collection by position. next_ is the 1-based position Next
 * hands out next, and Count() is read on every step, so the walk follows the collection as it
 * changes. Each enumerator holds a Ref to the collection, its own atomic count starting at zero,
 * and a ModuleLock. Clone copies the current position into a new enumerator.
 */
#include "html_form/enumerator.hpp"

#include <atomic>
#include <utility>
#include <vector>

#include "com/errors.hpp"
#include "com/implements.hpp"
#include "html_form/peer.hpp"
#include "module.hpp"

namespace pelmet::dll {

namespace {

// Walks the live collection by position, as the automation run time's
// collection does: members added during the walk are visited.
class Enumerator final : public Implements<Enumerator, IEnumVARIANT> {
 public:
  Enumerator(Collection& collection, std::int32_t next) noexcept
      : collection_(&collection), next_(next) {}

  ULONG CountUp() noexcept { return ++refs_; }
  ULONG CountDown() noexcept {
    const ULONG left = --refs_;
    // The destructor is private, so reaching zero here is the only way the object is destroyed.
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE Next(ULONG wanted, VARIANT* out, ULONG* fetched) override {
    if (!out && wanted > 0) return E_POINTER;
    // Members are held here until all of them could be converted: a failure
    // hands out none.
    std::vector<Variant> members;
    const HRESULT hr = Guarded(IID_IEnumVARIANT, [&] {
      // Stops once wanted members are gathered or the position passes Count().
      for (; members.size() < wanted && next_ <= collection_->Count(); ++next_) {
        Variant member;
        MemberToVariant(collection_->Item(next_), member.get());
        members.push_back(std::move(member));
      }
    });
    if (FAILED(hr)) members.clear();
    const auto done = static_cast<ULONG>(members.size());
    // DetachTo moves each member into the caller's array, and only after every conversion has
    // succeeded.
    for (ULONG i = 0; i < done; ++i) members[i].DetachTo(&out[i]);
    if (fetched) *fetched = done;
    if (FAILED(hr)) return hr;
    // Fewer members than asked gives S_FALSE: asking for 3 with 2 left fetches 2.
    return done == wanted ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
    // The sum is taken in 64 bits so that a huge count cannot overflow. With next_ 3, count 5 and
    // Count() 4, target 8 exceeds 5, so next_ becomes 5 and S_FALSE is returned.
    const std::int64_t target = std::int64_t{next_} + count;
    const bool enough = target <= std::int64_t{collection_->Count()} + 1;
    next_ = enough ? static_cast<std::int32_t>(target) : collection_->Count() + 1;
    return enough ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Reset() override {
    next_ = 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    return Guarded(IID_IEnumVARIANT,
                   [&] { *out = MakeObject<Enumerator>(*collection_, next_).detach(); });
  }

 private:
  ~Enumerator() = default;

  std::atomic<ULONG> refs_{0};
  Ref<Collection> collection_;
  std::int32_t next_;
  ModuleLock lock_;
};

}  // namespace

ComPtr<IUnknown> NewEnumerator(Collection& collection) {
  return MakeObject<Enumerator>(collection, 1);
}

}  // namespace pelmet::dll
