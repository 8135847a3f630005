// OptVal through its dual interface.
#include "com/errors.hpp"
#include "html_form/peer.hpp"

namespace pelmet::dll {

namespace {

// Inside the class the bare name means the COM interface.
using Option = pelmet::OptVal;

// Exposes a core option's Selected, Value and Text properties. Getters hand the caller a value it
// owns, such as a detached BSTR. Setters receive the new value through the pointer the interface
// declares and pass it to the option's matching Put method.
class OptValObject final : public CorePeer<OptValObject, ::OptVal, Option> {
 public:
  using CorePeer::CorePeer;

  HRESULT STDMETHODCALLTYPE get_Selected(VARIANT_BOOL* out) override {
    return Get(out, [](Option& o) { return VARIANT_BOOL{o.Selected()}; });
  }
  HRESULT STDMETHODCALLTYPE put_Selected(VARIANT_BOOL* in) override {
    return Put(in, [](Option& o, VARIANT_BOOL v) { o.PutSelected(v); });
  }
  HRESULT STDMETHODCALLTYPE get_Value(BSTR* out) override {
    return Get(out, [](Option& o) { return Bstr(o.Value()).detach(); });
  }
  HRESULT STDMETHODCALLTYPE put_Value(BSTR* in) override {
    return Put(in, [](Option& o, BSTR v) { o.PutValue(ViewOf(v)); });
  }
  HRESULT STDMETHODCALLTYPE get_Text(BSTR* out) override {
    return Get(out, [](Option& o) { return Bstr(o.Text()).detach(); });
  }
  HRESULT STDMETHODCALLTYPE put_Text(BSTR* in) override {
    return Put(in, [](Option& o, BSTR v) { o.PutText(ViewOf(v)); });
  }

};

}  // namespace

// Wraps a core option in its COM peer, returned as a PeerBase the caller owns.
std::unique_ptr<PeerBase> MakeOptValPeer(Option& option) {
  return std::make_unique<OptValObject>(option);
}

}  // namespace pelmet::dll
