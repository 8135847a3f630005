/*
 * Gives the web client's parsed page a COM face: forms, their controls, a select's options, and
 * lists of these. Each form, element and option object holds a shared_ptr to the BrowserPageState
 * plus indices into it, and looks its data up again on every call, so reads and writes go straight
 * to the shared page. Lists are snapshots: a property read builds fresh objects into a const
 * vector that the list and its enumerators share. BrowserObject supplies reference counting,
 * IDispatch through the type library and error reporting on the dual interface; the free functions
 * let the web client build forms and resolve the ones clients name.
 */
#include "web_client/browser_objects.hpp"

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "com/dispatch.hpp"
#include "com/errors.hpp"
#include "com/implements.hpp"
#include "module.hpp"
#include "pelmet/browser_filling.hpp"
#include "pelmet/error.hpp"

namespace pelmet::dll {

namespace {

// Reference counting, dispatch through the embedded type library, and
// errors for one of these objects' dual interface.
template <class Derived, class Dual, class... More>
class BrowserObject : public Implements<Derived, Dual, ISupportErrorInfo, More...> {
 public:
  ULONG CountUp() noexcept { return ++references_; }
  // Deletes through Derived so the most derived destructor runs; the count starts at zero, so the
  // first AddRef makes it 1.
  ULONG CountDown() noexcept {
    const ULONG left = --references_;
    if (left == 0) delete static_cast<Derived*>(this);
    return left;
  }

  // There is one type info to give: the dual interface's.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID, ITypeInfo** out) override {
    return DispatchGetTypeInfo(__uuidof(Dual), index, out);
  }
  // Names are always looked up in Dual's type info, whatever riid the client passes.
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    return DispatchGetIDsOfNames(__uuidof(Dual), names, count, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* excepInfo, UINT* argErr) override {
    return DispatchInvoke(__uuidof(Dual), static_cast<Dual*>(this), id, flags, params, result, excepInfo, argErr);
  }
  // Errors are raised through Call against Dual only, so only that interface claims rich error
  // info.
  HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID iid) override {
    return iid == __uuidof(Dual) ? S_OK : S_FALSE;
  }

 protected:
  template <class F>
  HRESULT Call(F&& body) noexcept {
    // Guarded turns an exception thrown by body into an HRESULT with error info set for Dual.
    return Guarded(__uuidof(Dual), static_cast<F&&>(body));
  }
  template <class F>
  HRESULT GetText(BSTR* out, F read) noexcept {
    // The out parameter is cleared before the body runs, so a failure leaves a null BSTR rather
    // than whatever the caller passed.
    if (!out) return E_POINTER;
    *out = nullptr;
    return Call([&] { *out = Bstr(read()).detach(); });
  }
  template <class F>
  HRESULT GetTruth(VARIANT_BOOL* out, F read) noexcept {
    if (!out) return E_POINTER;
    *out = VARIANT_FALSE;
    return Call([&] { *out = read() ? VARIANT_TRUE : VARIANT_FALSE; });
  }
  template <class I, class F>
  HRESULT GetObject(I** out, F make) noexcept {
    if (!out) return E_POINTER;
    *out = nullptr;
    // make() returns IDispatch; As<I> asks it for the specific dual interface the property is
    // typed with.
    return Call([&] { *out = make().template As<I>().detach(); });
  }

 private:
  std::atomic<ULONG> references_{0};
  ModuleLock lock_;
};

// Only ASCII letters change; any other character is left as it is.
Text Upper(TextView text) {
  Text upper(text);
  for (char16_t& c : upper)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return upper;
}

Text Lower(TextView text) {
  Text lower(text);
  for (char16_t& c : lower)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return lower;
}

// A list member's number from 1, or the text naming it.
struct ListIndex {
  long number = 0;
  std::optional<Text> key;
};

// VariantCopyInd strips a by-reference layer, so a string passed ByRef is still read as a key;
// anything else must convert to a 32-bit number, and one that cannot makes ThrowIfFailed throw.
ListIndex ReadIndex(const VARIANT& index) {
  Variant value;
  ThrowIfFailed(VariantCopyInd(value.get(), const_cast<VARIANT*>(&index)));
  if (value->vt == VT_BSTR) return {0, ToText(value->bstrVal)};
  Variant number;
  ThrowIfFailed(VariantChangeType(number.get(), value.get(), 0, VT_I4));
  return {number->lVal, std::nullopt};
}

// --- Lists ---------------------------------------------------------------------

struct ListEntry {
  ComPtr<IDispatch> item;
  Text key;        // what Item finds it by first (a name, an option's value)
  Text secondKey;  // and then (an id, an option's label)
};
using Entries = std::shared_ptr<const std::vector<ListEntry>>;

// For Each over a list as it was when the walk began.
class ListEnumerator final : public Implements<ListEnumerator, IEnumVARIANT> {
 public:
  // The vector is shared and const, so an enumeration sees the list as it was and stays valid
  // after the list object is gone.
  ListEnumerator(Entries entries, std::size_t next) noexcept : entries_(std::move(entries)), next_(next) {}

  ULONG CountUp() noexcept { return ++references_; }
  ULONG CountDown() noexcept {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE Next(ULONG wanted, VARIANT* out, ULONG* fetched) override {
    // out may be null only when nothing is asked for.
    if (!out && wanted > 0) return E_POINTER;
    ULONG done = 0;
    for (; done < wanted && next_ < entries_->size(); ++done, ++next_) {
      VariantInit(&out[done]);
      out[done].vt = VT_DISPATCH;
      // Each returned VARIANT carries its own reference to the item, which the caller releases.
      out[done].pdispVal = ComPtr<IDispatch>((*entries_)[next_].item).detach();
    }
    if (fetched) *fetched = done;
    // S_FALSE tells the caller the snapshot ran out before wanted items were filled.
    return done == wanted ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
    // The remaining count is compared instead of next_ + count so a huge count cannot overflow; an
    // overrun leaves the position at the end.
    const bool enough = count <= entries_->size() - next_;
    next_ = enough ? next_ + count : entries_->size();
    return enough ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Reset() override {
    next_ = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The clone starts at this enumerator's position and shares the same snapshot.
    return Guarded(IID_IEnumVARIANT, [&] { *out = MakeObject<ListEnumerator>(entries_, next_).detach(); });
  }

  ~ListEnumerator() = default;

 private:
  std::atomic<ULONG> references_{0};
  Entries entries_;
  std::size_t next_;
  ModuleLock lock_;
};

class ListObject final : public BrowserObject<ListObject, ::BrowserList> {
 public:
  explicit ListObject(Entries entries) noexcept : entries_(std::move(entries)) {}

  HRESULT STDMETHODCALLTYPE get_Count(LONG* out) override {
    if (!out) return E_POINTER;
    *out = static_cast<LONG>(entries_->size());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Item(VARIANT index, VARIANT* out) override {
    if (!out) return E_POINTER;
    VariantInit(out);
    return Call([&] {
      const ListEntry& entry = Find(ReadIndex(index));
      out->vt = VT_DISPATCH;
      out->pdispVal = ComPtr<IDispatch>(entry.item).detach();
    });
  }
  HRESULT STDMETHODCALLTYPE get__NewEnum(IUnknown** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    return Call([&] { *out = MakeObject<ListEnumerator>(entries_, 0).detach(); });
  }

  ~ListObject() = default;

 private:
  const ListEntry& Find(const ListIndex& index) const {
    const std::vector<ListEntry>& entries = *entries_;
    if (!index.key) {
      // Numbers count from 1: with three entries 1 to 3 are accepted, while 0 or 4 raise subscript
      // out of range.
      if (index.number < 1 || static_cast<std::size_t>(index.number) > entries.size())
        throw AutomationError::SubscriptOutOfRange();
      return entries[static_cast<std::size_t>(index.number - 1)];
    }
    // Matching is exact, case included, and every first key is tried before any second key, so one
    // entry's name wins over another's id.
    for (const ListEntry& entry : entries)
      if (entry.key == *index.key) return entry;
    for (const ListEntry& entry : entries)
      if (!entry.secondKey.empty() && entry.secondKey == *index.key) return entry;
    // A key that matches nothing is an invalid procedure call, not subscript out of range.
    throw AutomationError::InvalidProcedureCall();
  }

  Entries entries_;
};

ComPtr<IDispatch> NewList(std::vector<ListEntry> entries) {
  return MakeObject<ListObject>(std::make_shared<const std::vector<ListEntry>>(std::move(entries)));
}

// --- Options ---------------------------------------------------------------------

struct Place {
  std::shared_ptr<BrowserPageState> state;
  std::size_t form = 0;
  std::size_t control = 0;
  std::size_t option = 0;

  // Every access goes through at(), so an index past the end throws instead of reading outside the
  // vectors.
  BrowserForm& Form() const { return state->page.forms.at(form); }
  BrowserControl& Control() const { return Form().controls.at(control); }
  BrowserOption& Option() const { return Control().options.at(option); }
};

class OptionObject final : public BrowserObject<OptionObject, ::BrowserOption> {
 public:
  explicit OptionObject(Place place) noexcept : place_(std::move(place)) {}

  HRESULT STDMETHODCALLTYPE get_Selected(VARIANT_BOOL* out) override {
    return GetTruth(out, [&] { return place_.Option().selected; });
  }
  HRESULT STDMETHODCALLTYPE put_Selected(VARIANT_BOOL value) override {
    // Selection goes through SetSelectedness with the owning control rather than setting the flag
    // directly.
    return Call([&] { SetSelectedness(place_.Control(), place_.Option(), value != VARIANT_FALSE); });
  }
  HRESULT STDMETHODCALLTYPE get_Value(BSTR* out) override {
    return GetText(out, [&] { return place_.Option().value; });
  }
  HRESULT STDMETHODCALLTYPE get_Text(BSTR* out) override {
    return GetText(out, [&] { return place_.Option().label; });
  }
  HRESULT STDMETHODCALLTYPE get_Disabled(VARIANT_BOOL* out) override {
    return GetTruth(out, [&] { return place_.Option().disabled; });
  }

  ~OptionObject() = default;

 private:
  Place place_;
};

// --- Controls ---------------------------------------------------------------------

bool IsFileControl(const BrowserControl& control) { return control.tag == u"input" && control.type == u"file"; }
bool IsCheckable(const BrowserControl& control) {
  return control.tag == u"input" && (control.type == u"checkbox" || control.type == u"radio");
}

class ElementObject final : public BrowserObject<ElementObject, ::BrowserElement> {
 public:
  explicit ElementObject(Place place) noexcept : place_(std::move(place)) {}

  // The word HTMLFormElement's ElementType uses: an input's type, else the tag, in capitals.
  HRESULT STDMETHODCALLTYPE get_ElementType(BSTR* out) override {
    return GetText(out, [&] {
      const BrowserControl& c = place_.Control();
      // E.g. an input of type "text" gives "TEXT", and a select gives "SELECT".
      return Upper(c.tag == u"input" ? c.type : c.tag);
    });
  }
  HRESULT STDMETHODCALLTYPE get_Name(BSTR* out) override {
    return GetText(out, [&] { return place_.Control().name; });
  }
  // A list's value is its first selected option's, as in a browser.
  HRESULT STDMETHODCALLTYPE get_Value(BSTR* out) override {
    return GetText(out, [&] {
      const BrowserControl& c = place_.Control();
      if (c.tag != u"select") return c.value;
      for (const BrowserOption& option : c.options)
        if (option.selected) return option.value;
      // A select with no option selected reads as empty.
      return Text();
    });
  }
  // A list selects the option of that value alone; a file control takes
  // its file through File.
  HRESULT STDMETHODCALLTYPE put_Value(BSTR value) override {
    return Call([&] {
      BrowserControl& c = place_.Control();
      // A file control refuses a typed value; its file is set only through put_File.
      if (IsFileControl(c)) throw AutomationError::InvalidProcedureCall();
      if (c.tag != u"select") {
        c.value = ToText(value);
        return;
      }
      for (BrowserOption& option : c.options)
        if (option.value == ViewOf(value)) {
          // Others are cleared only after a match, so a value no option has leaves the selection
          // untouched and raises an error; a multiple select also ends with just this option.
          for (BrowserOption& other : c.options) other.selected = false;
          option.selected = true;
          return;
        }
      throw AutomationError::InvalidProcedureCall();
    });
  }
  HRESULT STDMETHODCALLTYPE get_Checked(VARIANT_BOOL* out) override {
    return GetTruth(out, [&] { return place_.Control().checked; });
  }
  HRESULT STDMETHODCALLTYPE put_Checked(VARIANT_BOOL value) override {
    return Call([&] {
      BrowserControl& c = place_.Control();
      // Only checkbox and radio inputs take this; SetCheckedness is handed the whole form as well
      // as the control.
      if (!IsCheckable(c)) throw AutomationError::InvalidProcedureCall();
      SetCheckedness(place_.Form(), c, value != VARIANT_FALSE);
    });
  }
  HRESULT STDMETHODCALLTYPE get_Options(::BrowserList** out) override {
    return GetObject(out, [&] {
      std::vector<ListEntry> entries;
      const BrowserControl& c = place_.Control();
      // Each option gets its own object at its own index, found by value first and by label
      // second.
      for (std::size_t i = 0; i < c.options.size(); ++i) {
        Place option = place_;
        option.option = i;
        entries.push_back({MakeObject<OptionObject>(std::move(option)), c.options[i].value, c.options[i].label});
      }
      return NewList(std::move(entries));
    });
  }
  HRESULT STDMETHODCALLTYPE get_Multiple(VARIANT_BOOL* out) override {
    return GetTruth(out, [&] { return place_.Control().multiple; });
  }
  HRESULT STDMETHODCALLTYPE get_Type(BSTR* out) override {
    return GetText(out, [&] { return place_.Control().type; });
  }
  HRESULT STDMETHODCALLTYPE get_Id(BSTR* out) override {
    return GetText(out, [&] { return place_.Control().id; });
  }
  HRESULT STDMETHODCALLTYPE get_Disabled(VARIANT_BOOL* out) override {
    return GetTruth(out, [&] { return place_.Control().disabled; });
  }
  HRESULT STDMETHODCALLTYPE get_Tag(BSTR* out) override {
    return GetText(out, [&] { return place_.Control().tag; });
  }
  HRESULT STDMETHODCALLTYPE get_File(BSTR* out) override {
    return GetText(out, [&] {
      // Chosen files live in the shared state keyed by form and control index, not in the control
      // itself.
      const auto found = place_.state->files.find({place_.form, place_.control});
      return found == place_.state->files.end() ? Text() : found->second;
    });
  }
  // The file is read when the form is sent; one that is not there now is refused now.
  HRESULT STDMETHODCALLTYPE put_File(BSTR value) override {
    return Call([&] {
      if (!IsFileControl(place_.Control())) throw AutomationError::InvalidProcedureCall();
      const std::pair<std::size_t, std::size_t> where{place_.form, place_.control};
      // An empty string withdraws the file chosen for this control.
      if (SysStringLen(value) == 0) {
        place_.state->files.erase(where);
        return;
      }
      // The path is checked only for existing and not being a directory; the file itself is read
      // later.
      const DWORD attributes = GetFileAttributesW(value);
      if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw AutomationError(53, "File not found");
      place_.state->files[where] = ToText(value);
    });
  }

  ~ElementObject() = default;

 private:
  Place place_;
};

// --- Forms ---------------------------------------------------------------------

class FormObject final : public BrowserObject<FormObject, ::BrowserForm, IBrowserFormSource> {
 public:
  explicit FormObject(BrowserFormRef ref) noexcept : ref_(std::move(ref)) {}

  HRESULT STDMETHODCALLTYPE get_Name(BSTR* out) override {
    return GetText(out, [&] { return Form().name; });
  }
  HRESULT STDMETHODCALLTYPE get_Id(BSTR* out) override {
    return GetText(out, [&] { return Form().id; });
  }
  // The attribute as written; empty when there is none (the form goes to its page).
  HRESULT STDMETHODCALLTYPE get_Action(BSTR* out) override {
    return GetText(out, [&] { return Form().action.value_or(Text()); });
  }
  // GET, POST or DIALOG, as a browser reads the attribute.
  HRESULT STDMETHODCALLTYPE get_Method(BSTR* out) override {
    return GetText(out, [&] {
      // Case does not matter: "Post" gives POST, and an absent or unrecognized method gives GET.
      const Text method = Lower(Form().method.value_or(Text()));
      return Text(method == u"post" ? u"POST" : method == u"dialog" ? u"DIALOG" : u"GET");
    });
  }
  HRESULT STDMETHODCALLTYPE get_Enctype(BSTR* out) override {
    return GetText(out, [&] {
      // The attribute is read into the core's enctype kind and spelled back by that kind's name,
      // not returned as written.
      const std::string_view name = EnctypeName(ReadEnctype(Form().enctype));
      return Text(name.begin(), name.end());
    });
  }
  HRESULT STDMETHODCALLTYPE get_FormElements(::BrowserList** out) override {
    return GetObject(out, [&] {
      std::vector<ListEntry> entries;
      const pelmet::BrowserForm& form = Form();
      // Each control becomes an entry found by name first and id second.
      for (std::size_t i = 0; i < form.controls.size(); ++i)
        entries.push_back({MakeObject<ElementObject>(Place{ref_.state, ref_.form, i, 0}), form.controls[i].name,
                           form.controls[i].id});
      return NewList(std::move(entries));
    });
  }

  // Hands out the address of ref_, which lives only as long as this object; BrowserFormOf copies
  // it at once.
  void* STDMETHODCALLTYPE BrowserFormOf() override { return &ref_; }

  ~FormObject() = default;

 private:
  const pelmet::BrowserForm& Form() const { return ref_.state->page.forms.at(ref_.form); }

  BrowserFormRef ref_;
};

}  // namespace

// Each call makes a new object, so two reads of one form give two distinct COM objects over the
// same state.
ComPtr<IDispatch> NewBrowserForm(const std::shared_ptr<BrowserPageState>& state, std::size_t form) {
  return MakeObject<FormObject>(BrowserFormRef{state, form});
}

ComPtr<IDispatch> NewBrowserFormList(const std::shared_ptr<BrowserPageState>& state) {
  std::vector<ListEntry> entries;
  for (std::size_t i = 0; i < state->page.forms.size(); ++i)
    entries.push_back({NewBrowserForm(state, i), state->page.forms[i].name, state->page.forms[i].id});
  return NewList(std::move(entries));
}

// Null and any object without IBrowserFormSource, such as another server's, give nullopt.
std::optional<BrowserFormRef> BrowserFormOf(IUnknown* given) {
  if (!given) return std::nullopt;
  const auto source = ComPtr<IUnknown>(given).As<IBrowserFormSource>();
  if (!source) return std::nullopt;
  // The copy shares the page state, so the caller keeps it alive independently of the COM object.
  return *static_cast<const BrowserFormRef*>(source->BrowserFormOf());
}

// Uses the same index rules as ListObject::Find but returns a position: numbers from 1, then names
// before ids, and the same errors for misses.
std::size_t FormIndexOf(const BrowserPage& page, const VARIANT& index) {
  const ListIndex read = ReadIndex(index);
  if (!read.key) {
    if (read.number < 1 || static_cast<std::size_t>(read.number) > page.forms.size())
      throw AutomationError::SubscriptOutOfRange();
    return static_cast<std::size_t>(read.number - 1);
  }
  for (std::size_t i = 0; i < page.forms.size(); ++i)
    if (page.forms[i].name == *read.key) return i;
  for (std::size_t i = 0; i < page.forms.size(); ++i)
    if (!page.forms[i].id.empty() && page.forms[i].id == *read.key) return i;
  throw AutomationError::InvalidProcedureCall();
}

}  // namespace pelmet::dll
