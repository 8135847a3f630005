// Many forms created, walked and released: afterwards the module may be
// unloaded and the process has not grown.
#include "hostile_support.hpp"
#include "process_memory.hpp"

namespace hostile {

namespace {

constexpr int kForms = 10'000;
constexpr int kWarmUp = 500;
// Far below what leaking one small object per form would add up to
// (10,000 forms x a few hundred bytes), far above allocator noise.
constexpr SIZE_T kMargin = 3 * 1024 * 1024;

const char16_t kPage[] =
    u"<form name=login action=/login method=post>"
    u"<input type=hidden name=token value=\"a b c\"><input name=user value=ann>"
    u"<input type=password name=pw value=secret><input type=checkbox name=keep checked>"
    u"<input type=radio name=r value=1><input type=radio name=r value=2 checked>"
    u"<select name=s multiple><option value=x selected>X<option value=y>Y"
    u"<option value=z selected>Z</select><textarea name=note>long text here</textarea>"
    u"</form><form name=search action=/find><input name=q value=\"\xE9t\xE9\"></form>";

// Every member of a collection through its enumerator, as For Each does.
std::vector<ComPtr<IDispatch>> Members(IDispatch* collection) {
  std::vector<ComPtr<IDispatch>> members;
  Outcome newEnum(collection, DISPID_NEWENUM, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {});
  if (newEnum.result->vt != VT_UNKNOWN || !newEnum.result->punkVal) return members;
  const auto enumerator = ComPtr<IUnknown>(newEnum.result->punkVal).As<IEnumVARIANT>();
  Variant item;
  while (enumerator && enumerator->Next(1, item.put(), nullptr) == S_OK) {
    if (item->vt == VT_DISPATCH) members.emplace_back(item->pdispVal);
  }
  return members;
}

// One form's life; returns whether everything answered as expected.
bool WalkOneForm() {
  ComPtr<_HTMLForm> form = NewForm();
  const auto dispatch = DispatchOf(form.get());
  Variant page = Str(kPage);
  Outcome first(dispatch.get(), kFindHTMLForm, DISPATCH_METHOD, {page.get()});
  bool good = first.result->boolVal == VARIANT_TRUE;
  Variant elements = Get(dispatch.get(), kFormElements);
  int options = 0;
  for (const auto& element : Members(elements->pdispVal)) {
    Variant list = Get(element.get(), kElementOptions);
    for (const auto& option : Members(list->pdispVal)) {
      options += 1;
      Put(option.get(), kOptionSelected, *Get(option.get(), kOptionSelected).get());
    }
    Put(element.get(), kElementValue, *Str(u"v").get());
  }
  good = good && options == 5;
  good = good && GetText(dispatch.get(), kFormQuery) ==
                     u"token=v&user=v&pw=v&keep=TRUE&r=2&s=x&s=z&note=v";
  const auto control = FakeObject::Make();
  control->With(u"URL").With(u"httpheader");
  Variant controlValue = Object(control.get());
  Outcome submit(dispatch.get(), kSetQuery, DISPATCH_METHOD, {controlValue.get()});
  good = good && submit.result->boolVal == VARIANT_TRUE && control->Puts().size() == 2;
  // Set form.FormElements = form.FormElements, as a script writes it.
  Put(dispatch.get(), kFormElements, *elements.get());
  Outcome second(dispatch.get(), kFindHTMLForm, DISPATCH_METHOD, {});
  good = good && second.result->boolVal == VARIANT_TRUE;
  // An element kept beyond its form, released last.
  ComPtr<IDispatch> kept = ItemOf(Get(dispatch.get(), kFormElements)->pdispVal, 1);
  form.reset();
  controlValue.put();
  good = good && control->References() == 1;
  good = good && kept && GetText(kept.get(), kElementValue) == u"\xE9t\xE9";
  return good;
}

}  // namespace

void CheckCreateWalkRelease() {
  int failed = 0;
  for (int i = 0; i < kWarmUp; ++i) failed += !WalkOneForm();
  const ProcessMemory before = MemoryNow();
  for (int i = 0; i < kForms; ++i) failed += !WalkOneForm();
  const ProcessMemory after = MemoryNow();
  Check(std::to_string(kForms + kWarmUp) + " forms created, walked and released",
        failed == 0, std::to_string(failed) + " went wrong");
  CheckHr("DllCanUnloadNow after the loop", CanUnloadNow(), S_OK);
  CheckNotGrown("forms", before, after, kMargin);
}

}  // namespace hostile
