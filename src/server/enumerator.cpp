#include "enumerator.hpp"

#include <atomic>

#include "errors.hpp"
#include "implements.hpp"
#include "module.hpp"
#include "peer.hpp"

namespace pelmet::server {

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
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE Next(ULONG wanted, VARIANT* out, ULONG* fetched) override {
    if (!out && wanted > 0) return E_POINTER;
    ULONG done = 0;
    const HRESULT hr = Guarded(IID_IEnumVARIANT, [&] {
      for (; done < wanted && next_ <= collection_->Count(); ++done, ++next_)
        MemberToVariant(collection_->Item(next_), &out[done]);
    });
    if (FAILED(hr)) {
      for (ULONG i = 0; i < done; ++i) VariantClear(&out[i]);
      done = 0;
    }
    if (fetched) *fetched = done;
    if (FAILED(hr)) return hr;
    return done == wanted ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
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
    return Guarded(IID_IEnumVARIANT, [&] {
      auto* copy = new Enumerator(*collection_, next_);
      copy->AddRef();
      *out = copy;
    });
  }

 private:
  ~Enumerator() = default;

  std::atomic<ULONG> refs_{0};
  Ref<Collection> collection_;
  std::int32_t next_;
  ModuleLock lock_;
};

}  // namespace

IUnknown* NewEnumerator(Collection& collection) {
  auto* enumerator = new Enumerator(collection, 1);
  enumerator->AddRef();
  return static_cast<IEnumVARIANT*>(enumerator);
}

}  // namespace pelmet::server
