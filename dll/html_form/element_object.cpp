// HTMLFormElement through its dual interface.
#include "com/errors.hpp"
#include "html_form/peer.hpp"

namespace pelmet::dll {

namespace {

// Inside the class the bare name means the COM interface.
using Element = pelmet::HTMLFormElement;

// Each property forwards to the core element through CorePeer's Get and Put. A getter returns a
// value the caller owns, either a detached BSTR or a detached Collection pointer. A setter
// receives the new value behind the pointer the interface declares.
class ElementObject final : public CorePeer<ElementObject, ::HTMLFormElement, Element> {
 public:
  using CorePeer::CorePeer;

  HRESULT STDMETHODCALLTYPE get_ElementType(BSTR* out) override {
    return Get(out, [](Element& e) { return Bstr(e.ElementType()).detach(); });
  }
  HRESULT STDMETHODCALLTYPE put_ElementType(BSTR* in) override {
    return Put(in, [](Element& e, BSTR v) { e.PutElementType(ViewOf(v)); });
  }
  HRESULT STDMETHODCALLTYPE get_Name(BSTR* out) override {
    return Get(out, [](Element& e) { return Bstr(e.Name()).detach(); });
  }
  HRESULT STDMETHODCALLTYPE put_Name(BSTR* in) override {
    return Put(in, [](Element& e, BSTR v) { e.PutName(ViewOf(v)); });
  }
  HRESULT STDMETHODCALLTYPE get_Value(BSTR* out) override {
    return Get(out, [](Element& e) { return Bstr(e.Value()).detach(); });
  }
  HRESULT STDMETHODCALLTYPE put_Value(BSTR* in) override {
    return Put(in, [](Element& e, BSTR v) { e.PutValue(ViewOf(v)); });
  }
  HRESULT STDMETHODCALLTYPE get_Maxlength(LONG* out) override {
    return Get(out, [](Element& e) { return LONG{e.Maxlength()}; });
  }
  HRESULT STDMETHODCALLTYPE put_Maxlength(LONG* in) override {
    return Put(in, [](Element& e, LONG v) { e.PutMaxlength(v); });
  }
  HRESULT STDMETHODCALLTYPE get_Checked(VARIANT_BOOL* out) override {
    return Get(out, [](Element& e) { return VARIANT_BOOL{e.Checked()}; });
  }
  HRESULT STDMETHODCALLTYPE put_Checked(VARIANT_BOOL* in) override {
    return Put(in, [](Element& e, VARIANT_BOOL v) { e.PutChecked(v); });
  }
  HRESULT STDMETHODCALLTYPE get_Options(::Collection** out) override {
    return Get(out, [](Element& e) {
      // DispatchOf gives the dispatch peer of the core options collection. As<::Collection>
      // queries its dual interface, and detach hands that reference to the caller.
      return DispatchOf(*e.Options()).As<::Collection>().detach();
    });
  }
  HRESULT STDMETHODCALLTYPE put_Options(::Collection** in) override {
    // OwnCollection turns the client's pointer into a core collection before the element takes it.
    return Put(in, [](Element& e, ::Collection* v) { e.PutOptions(OwnCollection(v)); });
  }
  HRESULT STDMETHODCALLTYPE get_Multiple(VARIANT_BOOL* out) override {
    return Get(out, [](Element& e) { return VARIANT_BOOL{e.Multiple()}; });
  }
  HRESULT STDMETHODCALLTYPE put_Multiple(VARIANT_BOOL* in) override {
    return Put(in, [](Element& e, VARIANT_BOOL v) { e.PutMultiple(v); });
  }

};

}  // namespace

// Wraps a core element in its COM peer, returned as a PeerBase the caller owns.
std::unique_ptr<PeerBase> MakeElementPeer(Element& element) {
  return std::make_unique<ElementObject>(element);
}

}  // namespace pelmet::dll
