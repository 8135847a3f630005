// Page text no browser would send: embedded NULs, lone surrogates, and a
// 50 MB page built here in memory; and large text is not copied on its way in.
#include <algorithm>

#include "hostile_support.hpp"

namespace hostile {

namespace {

Text Raw(_HTMLForm* form) { return GetText(DispatchOf(form).get(), kRawFormData); }

Text QueryOf(_HTMLForm* form) {
  BSTR query = nullptr;
  const HRESULT hr = form->get_Query(&query);
  Text text = FAILED(hr) ? Text(u"<error>") : pelmet::dll::ToText(query);
  SysFreeString(query);
  return text;
}

// The value of the first element, read through IDispatch.
Text FirstValue(_HTMLForm* form) {
  ComPtr<Collection> elements;
  form->get_FormElements(elements.put());
  const auto element = ItemOf(DispatchOf(elements.get()).get(), 1);
  return element ? GetText(element.get(), kElementValue) : u"<none>";
}

// Counts the task allocator's blocks of at least a given size while armed:
// every BSTR copy of a large text is one of them.
class LargeBlockSpy final : public IMallocSpy {
 public:
  explicit LargeBlockSpy(SIZE_T smallest) noexcept : smallest_(smallest) {}
  int Count() const noexcept { return count_; }
  void Arm() noexcept {
    count_ = 0;
    armed_ = true;
  }
  void Disarm() noexcept { armed_ = false; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IID_IMallocSpy) return E_NOINTERFACE;
    *out = static_cast<IMallocSpy*>(this);
    return S_OK;
  }
  // Lives as long as the process: the allocator may keep it after revoking.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  SIZE_T STDMETHODCALLTYPE PreAlloc(SIZE_T size) override {
    Note(size);
    return size;
  }
  void* STDMETHODCALLTYPE PostAlloc(void* actual) override { return actual; }
  void* STDMETHODCALLTYPE PreFree(void* request, BOOL) override { return request; }
  void STDMETHODCALLTYPE PostFree(BOOL) override {}
  SIZE_T STDMETHODCALLTYPE PreRealloc(void* request, SIZE_T size, void** newRequest, BOOL) override {
    Note(size);
    *newRequest = request;
    return size;
  }
  void* STDMETHODCALLTYPE PostRealloc(void* actual, BOOL) override { return actual; }
  void* STDMETHODCALLTYPE PreGetSize(void* request, BOOL) override { return request; }
  SIZE_T STDMETHODCALLTYPE PostGetSize(SIZE_T actual, BOOL) override { return actual; }
  void* STDMETHODCALLTYPE PreDidAlloc(void* request, BOOL) override { return request; }
  int STDMETHODCALLTYPE PostDidAlloc(void*, BOOL, int actual) override { return actual; }
  void STDMETHODCALLTYPE PreHeapMinimize() override {}
  void STDMETHODCALLTYPE PostHeapMinimize() override {}

 private:
  void Note(SIZE_T size) noexcept {
    if (armed_ && size >= smallest_) ++count_;
  }
  SIZE_T smallest_;
  bool armed_ = false;
  int count_ = 0;
};

// The spy registered for as long as this lives.
class SpyRegistration {
 public:
  explicit SpyRegistration(IMallocSpy* spy) noexcept : registered_(SUCCEEDED(CoRegisterMallocSpy(spy))) {}
  SpyRegistration(const SpyRegistration&) = delete;
  SpyRegistration& operator=(const SpyRegistration&) = delete;
  ~SpyRegistration() {
    if (registered_) CoRevokeMallocSpy();  // deferred while spied blocks are alive
  }
  bool Registered() const noexcept { return registered_; }

 private:
  bool registered_;
};

}  // namespace

void CheckTextCopies() {
  // 2 million characters: a small form, then text. Any BSTR of at least the
  // page's size made during a call is a copy of it.
  const Text head = u"<form name=big action=/big><input name=q value=1></form>";
  Text page = head;
  while (page.size() < 2'000'000) page += u"<p>x</p>\r\n";
  static LargeBlockSpy spy(page.size() * sizeof(char16_t));
  const SpyRegistration registration(&spy);
  Check("copies: the allocator takes the spy", registration.Registered());
  if (!registration.Registered()) return;

  Variant byValue = Str(page);
  Variant byVariantReference;  // as VBScript passes a variable
  byVariantReference->vt = VT_BYREF | VT_VARIANT;
  byVariantReference->pvarVal = byValue.get();
  Variant byTextReference;
  byTextReference->vt = VT_BYREF | VT_BSTR;
  byTextReference->pbstrVal = &byValue->bstrVal;
  // Arming the spy with one large allocation shows that it counts them.
  spy.Arm();
  Variant control = Str(page);
  spy.Disarm();
  Check("copies: a BSTR of the page's size is counted", spy.Count() == 1, std::to_string(spy.Count()));

  const struct {
    const char* label;
    const VARIANT* data;
    std::vector<DISPID> named;
  } finds[] = {{"FindHTMLForm, a string", byValue.get(), {}},
               {"FindHTMLForm, a reference to a VARIANT", byVariantReference.get(), {}},
               {"FindHTMLForm, a reference to a BSTR", byTextReference.get(), {}},
               {"FindHTMLForm, NewData named", byValue.get(), {0}}};
  for (const auto& test : finds) {
    ComPtr<_HTMLForm> form = NewForm();
    const auto dispatch = DispatchOf(form.get());
    spy.Arm();
    Outcome call(dispatch.get(), kFindHTMLForm, DISPATCH_METHOD, {test.data}, test.named);
    spy.Disarm();
    Check(std::string("copies: ") + test.label + ": no BSTR copy of the page", spy.Count() == 0,
          std::to_string(spy.Count()) + " copies");
    Check(std::string("copies: ") + test.label + ": the form found",
          call.hr == S_OK && call.result->boolVal == VARIANT_TRUE && Raw(form.get()) == head, call.Describe());
  }
  {
    ComPtr<_HTMLForm> form = NewForm();
    VARIANT_BOOL found = VARIANT_FALSE;
    spy.Arm();
    const HRESULT hr = form->FindHTMLForm(byValue.get(), &found);
    spy.Disarm();
    Check("copies: FindHTMLForm through the function table: no BSTR copy", spy.Count() == 0 && hr == S_OK &&
          found == VARIANT_TRUE, std::to_string(spy.Count()) + " copies, " + Hex(hr));
  }

  // A large value put by value and by reference, as JScript and VBScript do.
  ComPtr<_HTMLForm> form = FormOn(head);
  ComPtr<Collection> elements;
  form->get_FormElements(elements.put());
  const auto element = ItemOf(DispatchOf(elements.get()).get(), 1);
  for (const VARIANT* value : {byValue.get(), byVariantReference.get()}) {
    spy.Arm();
    Outcome put(element.get(), kElementValue, DISPATCH_PROPERTYPUT, {value}, {DISPID_PROPERTYPUT});
    spy.Disarm();
    Check(std::string("copies: Value put from ") + (value == byValue.get() ? "a string" : "a reference") +
              ": no BSTR copy",
          spy.Count() == 0 && put.hr == S_OK, std::to_string(spy.Count()) + " copies, " + put.Describe());
  }
  Check("copies: the put Value reads back whole", GetText(element.get(), kElementValue) == page);
}

void CheckHostileText() {
  using namespace std::string_literals;
  // NULs are ordinary characters everywhere: in attribute values, in the
  // form tag, in the text between forms.
  const Text nulPage =
      u"\0\0<form name=a\0b action=/x\0y method=post><input name=q value=\"1\0002\"></form>\0"s;
  ComPtr<_HTMLForm> form = FormOn(nulPage);
  const auto dispatch = DispatchOf(form.get());
  CheckText("NUL: RawFormData keeps every character", Raw(form.get()),
            nulPage.substr(2, nulPage.size() - 3));
  CheckText("NUL: Name", GetText(dispatch.get(), kFormName), u"a\0b"s);
  CheckText("NUL: Action", GetText(dispatch.get(), kFormAction), u"/x\0y"s);
  CheckText("NUL: Value", FirstValue(form.get()), u"1\0002"s);
  CheckText("NUL: Query escapes it", QueryOf(form.get()), u"q=1%002");
  auto control = FakeObject::Make();
  control->With(u"URL").With(u"httpheader");
  IDispatch* slot = control.get();
  VARIANT_BOOL result = 0;
  form->SetQuery(&slot, &result);
  Check("NUL: POST sets URL and header", result == VARIANT_TRUE && control->Puts().size() == 2);
  if (control->Puts().size() == 2) {
    CheckText("NUL: URL with its NUL", control->Puts()[0], u"URL=/x\0y"s);
    const Text& header = control->Puts()[1];
    Check("NUL: Content-Length is the body's length",
          header.find(u"Content-Length: 7\r\n\r\nq=1%002") != Text::npos, Printable(header));
  }

  // Lone halves of surrogate pairs pass through untouched and are escaped
  // as "?" in the query; a whole pair stays one character.
  const Text surrogates = u"<form action=/s><input name=\xD800n value=\"a\xDC00\xD83D\xDE00z\xDBFF\">"
                          u"<input name=p value=\xDFFF></form>";
  form = FormOn(surrogates);
  CheckText("surrogates: RawFormData unchanged", Raw(form.get()), surrogates);
  CheckText("surrogates: Value unchanged", FirstValue(form.get()), u"a\xDC00\xD83D\xDE00z\xDBFF");
  const Text query = QueryOf(form.get());
  Check("surrogates: each lone half is one escaped question mark",
        query.rfind(u"%3Fn=a%3F", 0) == 0 && query.find(u"z%3F&p=%3F") != Text::npos &&
            query.size() > 20,
        Printable(query));
  Check("surrogates: the query is ASCII",
        std::all_of(query.begin(), query.end(), [](char16_t c) { return c < 0x80; }));

  // Forms a client creates escape in the system's ANSI code page: "\u00e9"
  // is one byte there (in any code page that has it), two in UTF-8, the
  // core's own default. Where the ANSI code page is UTF-8 both agree.
  form = FormOn(u"<form action=/e><input name=q value=\"\u00e9\"></form>");
  char bytes[8];
  BOOL usedDefault = FALSE;
  const int written = WideCharToMultiByte(GetACP(), GetACP() == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS, L"\u00e9", 1,
                                          bytes, sizeof bytes, nullptr, GetACP() == CP_UTF8 ? nullptr : &usedDefault);
  Text expected = u"q=";
  if (written <= 0 || usedDefault) {
    expected += u"%3F";
  } else {
    for (int i = 0; i < written; ++i) {
      static const char16_t kHex[] = u"0123456789ABCDEF";
      const auto byte = static_cast<unsigned char>(bytes[i]);
      expected += {u'%', kHex[byte >> 4], kHex[byte & 0xF]};
    }
  }
  CheckText("code page: escapes in the system's ANSI code page", QueryOf(form.get()), expected);

  // A value put by the client with a lone surrogate reads back as it was.
  Bstr lone(u"\xD800");
  BSTR loneText = lone.get();
  form->put_Name(&loneText);
  CheckText("surrogates: a lone half put and read back", GetText(DispatchOf(form.get()).get(), kFormName),
            u"\xD800");
}

void CheckLargePage() {
  // 25 million UTF-16 units, 50 MB: one form whose body is mostly closing
  // tags of other elements, then a second form, then text without any form.
  constexpr std::size_t kUnits = 25'000'000;
  const Text head = u"<FORM name=big action=/big method=post><input name=q value=1>";
  const Text second = u"</form><form name=next action=/next><input name=r value=2></form>";
  Text page;
  page.reserve(kUnits + 64);
  page += head;
  const std::size_t closing = (kUnits / 2 - head.size() - second.size()) / 4;
  for (std::size_t i = 0; i < closing; ++i) page += u"</b>";
  page += second;
  while (page.size() < kUnits) page += u"<p>x</p>\r\n";
  const std::size_t firstEnd = head.size() + closing * 4 + 7;

  Bstr bigText(page);
  Variant data;
  data->vt = VT_BSTR;
  data->bstrVal = bigText.detach();
  ComPtr<_HTMLForm> form = NewForm();
  VARIANT_BOOL found = 0;
  HRESULT hr = form->FindHTMLForm(data.get(), &found);
  Check("50 MB page: first form found", hr == S_OK && found == VARIANT_TRUE, Hex(hr));
  const Text raw = Raw(form.get());
  Check("50 MB page: RawFormData is the whole first block",
        raw.size() == firstEnd && raw.compare(0, head.size(), head) == 0,
        std::to_string(raw.size()) + " units");
  CheckText("50 MB page: Query", QueryOf(form.get()), u"q=1");
  hr = form->FindHTMLForm(nullptr, &found);
  Check("50 MB page: second form", hr == S_OK && found == VARIANT_TRUE &&
                                       GetText(DispatchOf(form.get()).get(), kFormName) == u"next");
  hr = form->FindHTMLForm(nullptr, &found);
  Check("50 MB page: the walk ends in the text after it",
        hr == S_OK && found == VARIANT_FALSE && Raw(form.get()).empty());

  // A "<form" that never closes, 50 MB ahead of the end: False at once,
  // the page dropped.
  page.assign(u"<form action=/never>");
  while (page.size() < kUnits) page += u"<input name=x value=y><form <";
  VARIANT* again = data.put();
  again->vt = VT_BSTR;
  again->bstrVal = Bstr(page).detach();
  hr = form->FindHTMLForm(data.get(), &found);
  Check("50 MB page without a closing tag: False, nothing kept",
        hr == S_OK && found == VARIANT_FALSE && Raw(form.get()).empty(), Hex(hr));
}

}  // namespace hostile
