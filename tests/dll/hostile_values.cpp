// NewData of every VARIANT kind, foreign members of FormElements and
// Options, and HTTP controls that fail or call back.
#include <cstring>
#include <functional>
#include <memory>

#include "hostile_support.hpp"

namespace hostile {

namespace {

// Two forms, so that a walk standing on the first can show it goes on to "g" (kContinues) or that
// an error left it on "f".
const char16_t kTwoForms[] =
    u"<form name=f action=/a><input name=q value=1></form>"
    u"<form name=g action=/b><input name=r value=2></form>";
// The page each convertible NewData case carries; the checks compare RawFormData with all of it,
// so the whole string must be the form's raw block.
const char16_t kOtherPage[] = u"<form name=n action=/n></form>";

// Reads RawFormData through the function table, while Raw in the text checks goes through
// IDispatch. The status is not checked; raw starts null, so a failed get leaves nothing to free.
Text RawOf(_HTMLForm* form) {
  BSTR raw = nullptr;
  form->get_RawFormData(&raw);
  Text text = pelmet::dll::ToText(raw);
  SysFreeString(raw);
  return text;
}

Text NameOf(_HTMLForm* form) { return GetText(DispatchOf(form).get(), kFormName); }

// The descriptions the checks expect in IErrorInfo, keyed by Err.Number. Any other number gives
// "?", so a case with a new number needs an entry here.
const char* Description(int number) {
  switch (number) {
    case 13: return "Type mismatch";
    case 91: return "Object variable or With block variable not set";
    case 424: return "Object required";
    case 438: return "Object doesn't support this property or method";
    case 1001: return "Stand-in failure";
    case 9: return "Subscript out of range";
  }
  return "?";
}

// --- NewData ---------------------------------------------------------------------

enum class Expect { kNewPageFound, kEmptied, kContinues, kError };

// make is called once per run, and each case runs twice (function table, then Invoke), so every
// run gets a fresh Variant. status is read only for kError.
struct NewDataCase {
  const char* label;
  std::function<Variant()> make;
  Expect expect;
  HRESULT status;  // kError: the automation status (or a plain failure status)
};

// fill runs after vt is set. A fill that writes the whole VARIANT must set vt again: DECIMAL's
// reserved field shares vt's place, which is why the Decimal case repeats it.
Variant Of(VARTYPE vt, std::function<void(VARIANT&)> fill) {
  Variant v;
  v->vt = vt;
  fill(*v.get());
  return v;
}

// Copies the UTF-16 units as raw bytes, two per unit: kOtherPage's 30 units give a 60-byte VT_UI1
// vector. The Variant owns the array.
Variant ByteArrayOf(TextView text) {
  const auto bytes = static_cast<ULONG>(text.size() * 2);
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, bytes);
  void* data = nullptr;
  SafeArrayAccessData(array, &data);
  std::memcpy(data, text.data(), bytes);
  SafeArrayUnaccessData(array);
  Variant v;
  v->vt = VT_ARRAY | VT_UI1;
  v->parray = array;
  return v;
}

// By-reference values point into storage that outlives the call.
VARIANT pointee;
// Globals, so the by-reference pointers stay valid after make returns. Each make frees the
// previous content, and CheckNewData frees the last.
BSTR pointeeText = nullptr;
LONG pointeeNumber = 42;

// kEmptied means the value converts to text without a form. kContinues means an omitted NewData
// walks on. kError means the conversion fails before anything changes.
std::vector<NewDataCase> NewDataCases() {
  const auto page = [] { return Str(kOtherPage); };
  const HRESULT mismatch = ErrorStatus(13);
  return {
      {"Empty", [] { return Variant(); }, Expect::kEmptied, S_OK},
      {"Null", [] { return Of(VT_NULL, [](VARIANT&) {}); }, Expect::kError, mismatch},
      {"Integer", [] { return Of(VT_I2, [](VARIANT& v) { v.iVal = -7; }); }, Expect::kEmptied, S_OK},
      {"Long", [] { return I4(42); }, Expect::kEmptied, S_OK},
      {"Single", [] { return Of(VT_R4, [](VARIANT& v) { v.fltVal = 1.5f; }); }, Expect::kEmptied, S_OK},
      {"Double", [] { return Of(VT_R8, [](VARIANT& v) { v.dblVal = -1e300; }); }, Expect::kEmptied, S_OK},
      {"Currency", [] { return Of(VT_CY, [](VARIANT& v) { v.cyVal.int64 = 15000; }); }, Expect::kEmptied, S_OK},
      {"Date", [] { return Of(VT_DATE, [](VARIANT& v) { v.date = 36526.5; }); }, Expect::kEmptied, S_OK},
      {"Boolean", [] { return Of(VT_BOOL, [](VARIANT& v) { v.boolVal = VARIANT_TRUE; }); }, Expect::kEmptied, S_OK},
      {"Decimal", [] { return Of(VT_DECIMAL, [](VARIANT& v) { VarDecFromI4(123, &v.decVal); v.vt = VT_DECIMAL; }); }, Expect::kEmptied, S_OK},
      {"Byte", [] { return Of(VT_UI1, [](VARIANT& v) { v.bVal = 255; }); }, Expect::kEmptied, S_OK},
      {"signed char", [] { return Of(VT_I1, [](VARIANT& v) { v.cVal = -1; }); }, Expect::kEmptied, S_OK},
      {"unsigned long", [] { return Of(VT_UI4, [](VARIANT& v) { v.ulVal = 4000000000u; }); }, Expect::kEmptied, S_OK},
      {"64-bit integer", [] { return Of(VT_I8, [](VARIANT& v) { v.llVal = INT64_MIN; }); }, Expect::kEmptied, S_OK},
      {"unsigned 64-bit integer", [] { return Of(VT_UI8, [](VARIANT& v) { v.ullVal = UINT64_MAX; }); }, Expect::kEmptied, S_OK},
      {"text with a form", page, Expect::kNewPageFound, S_OK},
      {"text with a NUL before the form",
       [] { return Str(Text(1, u'\0') + kOtherPage); }, Expect::kNewPageFound, S_OK},
      {"empty text", [] { return Str(u""); }, Expect::kEmptied, S_OK},
      {"the missing-argument marker", Missing, Expect::kContinues, S_OK},
      {"another error value", [] { return Of(VT_ERROR, [](VARIANT& v) { v.scode = E_FAIL; }); },
       Expect::kError, mismatch},
      {"array of variants",
       [] { return Of(VT_ARRAY | VT_VARIANT, [](VARIANT& v) { v.parray = SafeArrayCreateVector(VT_VARIANT, 0, 1); }); },
       Expect::kError, mismatch},
      {"array of bytes holding a page", [] { return ByteArrayOf(kOtherPage); },
       Expect::kNewPageFound, S_OK},
      {"object whose default value is a page",
       [] {
         // The member named "" answers DISPID_VALUE, so this is the object's default value. Object
         // takes its own reference, so the fake outlives the local pointer.
         const auto object = FakeObject::Make();
         object->With(u"", Str(kOtherPage));
         return Object(object.get());
       },
       Expect::kNewPageFound, S_OK},
      {"object without a default value",
       [] { return Object(FakeObject::Make().get()); }, Expect::kError, mismatch},
      {"Nothing", [] { return Object(nullptr); }, Expect::kError, ErrorStatus(91)},
      {"object without IDispatch",
       [] {
         // The enumerator from _NewEnum is passed as VT_UNKNOWN; the case expects it to be refused
         // with a type mismatch.
         ComPtr<_HTMLForm> form = NewForm();
         ComPtr<Collection> elements;
         form->get_FormElements(elements.put());
         ComPtr<IUnknown> enumerator;
         elements->get__NewEnum(enumerator.put());
         return Object(enumerator.get(), VT_UNKNOWN);
       },
       Expect::kError, mismatch},
      {"text by reference",
       [] {
         // Frees the first run's text before the second run; SysFreeString ignores null.
         SysFreeString(pointeeText);
         pointeeText = SysAllocString(reinterpret_cast<const OLECHAR*>(kOtherPage));
         return Of(VT_BYREF | VT_BSTR, [](VARIANT& v) { v.pbstrVal = &pointeeText; });
       },
       Expect::kNewPageFound, S_OK},
      {"number by reference",
       [] { return Of(VT_BYREF | VT_I4, [](VARIANT& v) { v.plVal = &pointeeNumber; }); },
       Expect::kEmptied, S_OK},
      {"variant by reference holding a page",
       [] {
         // Clears what the previous run left in pointee; the zero-initialised global starts as
         // VT_EMPTY.
         VariantClear(&pointee);
         pointee.vt = VT_BSTR;
         pointee.bstrVal = SysAllocString(reinterpret_cast<const OLECHAR*>(kOtherPage));
         return Of(VT_BYREF | VT_VARIANT, [](VARIANT& v) { v.pvarVal = &pointee; });
       },
       Expect::kNewPageFound, S_OK},
      {"variant by reference holding Null",
       [] {
         VariantClear(&pointee);
         pointee.vt = VT_NULL;
         return Of(VT_BYREF | VT_VARIANT, [](VARIANT& v) { v.pvarVal = &pointee; });
       },
       Expect::kError, mismatch},
      {"an invalid variant type", [] { return Of(0x7F, [](VARIANT& v) { v.llVal = 0; }); },
       Expect::kError, DISP_E_BADVARTYPE},
  };
}

// FindHTMLForm(value) on a form in the middle of a two-form walk.
void CheckNewDataCase(const NewDataCase& test, bool throughInvoke) {
  const std::string label =
      std::string(throughInvoke ? "Invoke" : "function table") + ": NewData " + test.label;
  ComPtr<_HTMLForm> form = FormOn(kTwoForms);
  Variant value = test.make();
  HRESULT hr;
  VARIANT_BOOL found = 0;
  if (throughInvoke) {
    // Through Invoke the kContinues case omits the argument entirely. Through the function table
    // it passes the missing-argument marker that make returned.
    const bool omit = test.expect == Expect::kContinues;
    Outcome call(DispatchOf(form.get()).get(), kFindHTMLForm, DISPATCH_METHOD,
                 omit ? std::initializer_list<const VARIANT*>{}
                      : std::initializer_list<const VARIANT*>{value.get()});
    // An exception's status is in EXCEPINFO's scode. Taking it from there makes both paths compare
    // the same status with test.status.
    hr = call.hr == DISP_E_EXCEPTION ? call.excep.get()->scode : call.hr;
    // found is read only from a Boolean result; any other result leaves it VARIANT_FALSE.
    if (call.result->vt == VT_BOOL) found = call.result->boolVal;
  } else {
    hr = form->FindHTMLForm(value.get(), &found);
  }

  switch (test.expect) {
    case Expect::kNewPageFound:
      Check(label + ": converted, a new walk", hr == S_OK && found == VARIANT_TRUE &&
                                                    NameOf(form.get()) == u"n" &&
                                                    RawOf(form.get()) == kOtherPage,
            Hex(hr) + " " + Printable(RawOf(form.get())));
      break;
    case Expect::kEmptied: {
      const bool emptied = hr == S_OK && found == VARIANT_FALSE && RawOf(form.get()).empty();
      // found is set to True first, so an out value the call never wrote cannot pass as the end of
      // the walk.
      found = VARIANT_TRUE;
      form->FindHTMLForm(nullptr, &found);
      Check(label + ": converted, a page without forms ends the walk",
            emptied && found == VARIANT_FALSE, Hex(hr));
      break;
    }
    case Expect::kContinues:
      Check(label + ": the walk goes on",
            hr == S_OK && found == VARIANT_TRUE && NameOf(form.get()) == u"g", Hex(hr));
      break;
    case Expect::kError: {
      CheckHr(label + ": the conversion error", hr, test.status);
      // Descriptions are checked only through the function table, where they sit in IErrorInfo.
      // Only FACILITY_CONTROL statuses carry a number; DISP_E_BADVARTYPE is skipped.
      if (!throughInvoke && HRESULT_FACILITY(test.status) == FACILITY_CONTROL) {
        const std::string description = Description(HRESULT_CODE(test.status));
        CheckText(label + ": its description", ErrorInfoDescription(),
                  Text(description.begin(), description.end()));
      }
      // The form must still be the first one, named "f", with its raw block starting at that tag.
      const bool untouched = RawOf(form.get()).rfind(u"<form name=f", 0) == 0 &&
                             NameOf(form.get()) == u"f";
      // The walk then proceeds to "g", which shows the failed call did not advance it.
      form->FindHTMLForm(nullptr, &found);
      Check(label + ": nothing changed before the error",
            untouched && found == VARIANT_TRUE && NameOf(form.get()) == u"g");
      break;
    }
  }
}

// --- Foreign members ---------------------------------------------------------------

const char16_t kListPage[] =
    u"<form action=/l><input name=t value=1>"
    u"<select name=s multiple><option value=a selected>A</select></form>";

// number is the Err.Number that Query and SetQuery run into once the member is in the collection;
// with 0, query is the exact text expected.
struct MemberCase {
  const char* label;
  bool inOptions;  // else in FormElements
  std::function<Variant(_HTMLForm*)> make;
  int number;  // the error Query raises; 0: no error
  Text query;  // when no error
};

// Item 2 of FormElements is kListPage's select (positions start at 1; item 1 is input t). Its
// Options come through the element interface.
ComPtr<Collection> OptionsOfList(_HTMLForm* form) {
  ComPtr<Collection> elements;
  form->get_FormElements(elements.put());
  const auto list = ItemOf(DispatchOf(elements.get()).get(), 2);
  ComPtr<Collection> options;
  list.As<::HTMLFormElement>()->get_Options(options.put());
  return options;
}

// Object takes its own reference, so the fake lives on in the Variant after the local pointer
// goes.
Variant Fake(std::function<void(FakeObject&)> setUp) {
  const auto object = FakeObject::Make();
  setUp(*object.get());
  return Object(object.get());
}

std::vector<MemberCase> MemberCases() {
  const auto own = [](_HTMLForm* form) { return Object(DispatchOf(form).get()); };
  const auto ownElement = [](_HTMLForm* form) {
    ComPtr<Collection> elements;
    form->get_FormElements(elements.put());
    return Object(ItemOf(DispatchOf(elements.get()).get(), 1).get());
  };
  const auto ownOption = [](_HTMLForm* form) {
    return Object(ItemOf(DispatchOf(OptionsOfList(form).get()).get(), 1).get());
  };
  const auto elementLike = [](_HTMLForm*) {
    return Fake([](FakeObject& o) {
      o.With(u"ElementType", Str(u"TEXT")).With(u"Name", Str(u"x")).With(u"Value", Str(u"y"));
    });
  };
  // The Variant is held in a shared_ptr so that the lambda stays copyable for std::function. Each
  // fake gets its own Copy of the value.
  const auto selected = [](Variant value) {
    return [v = std::make_shared<Variant>(std::move(value))](_HTMLForm*) {
      return Fake([&](FakeObject& o) { o.With(u"Selected", Copy(*v->get())).With(u"Value", Str(u"v")); });
    };
  };
  // FormElements refuses any non-element with 13, even an option or a form. Options tells apart
  // 424 (no object), 91 (Nothing) and 438 (missing member). Queries start with t=1&s=a from the
  // page, then the added option.
  return {
      {"a number in FormElements", false, [](_HTMLForm*) { return I4(5); }, 13, {}},
      {"text in FormElements", false, [](_HTMLForm*) { return Str(u"x"); }, 13, {}},
      {"Nothing in FormElements", false, [](_HTMLForm*) { return Object(nullptr); }, 13, {}},
      {"an element look-alike in FormElements", false, elementLike, 13, {}},
      {"an option in FormElements", false, ownOption, 13, {}},
      {"a form in FormElements", false, own, 13, {}},
      {"a number in Options", true, [](_HTMLForm*) { return I4(5); }, 424, {}},
      {"text in Options", true, [](_HTMLForm*) { return Str(u"x"); }, 424, {}},
      {"Empty in Options", true, [](_HTMLForm*) { return Variant(); }, 424, {}},
      {"Nothing in Options", true, [](_HTMLForm*) { return Object(nullptr); }, 91, {}},
      {"an object without Selected in Options", true,
       [](_HTMLForm*) { return Fake([](FakeObject& o) { o.With(u"Value", Str(u"v")); }); }, 438, {}},
      {"an object without Value in Options", true,
       [](_HTMLForm*) { return Fake([](FakeObject& o) { o.With(u"Selected", I4(-1)); }); }, 438, {}},
      {"an element in Options", true, ownElement, 438, {}},
      {"a form in Options", true, own, 438, {}},
      {"Selected that is no truth value", true, selected(Str(u"maybe")), 13, {}},
      {"Selected that is an array", true,
       selected(Of(VT_ARRAY | VT_VARIANT, [](VARIANT& v) { v.parray = SafeArrayCreateVector(VT_VARIANT, 0, 1); })),
       13, {}},
      {"Selected that raises its own error", true,
       [](_HTMLForm*) {
         return Fake([](FakeObject& o) { o.Failing(u"Selected", DISP_E_EXCEPTION).With(u"Value"); });
       },
       1001, {}},
      {"Value that is an array", true,
       [](_HTMLForm*) {
         return Fake([](FakeObject& o) {
           o.With(u"Selected", I4(1)).With(u"Value", Of(VT_ARRAY | VT_VARIANT, [](VARIANT& v) {
             v.parray = SafeArrayCreateVector(VT_VARIANT, 0, 1);
           }));
         });
       },
       13, {}},
      {"Selected that is Null", true, selected(Of(VT_NULL, [](VARIANT&) {})), 0, u"t=1&s=a"},
      {"Selected True and a Boolean Value", true,
       [](_HTMLForm*) {
         return Fake([](FakeObject& o) {
           o.With(u"Selected", Str(u"True"))
               .With(u"Value", Of(VT_BOOL, [](VARIANT& v) { v.boolVal = VARIANT_TRUE; }));
         });
       },
       0, u"t=1&s=a&s=True"},
      {"Selected True and a number Value", true,
       [](_HTMLForm*) {
         return Fake([](FakeObject& o) { o.With(u"Selected", I4(1)).With(u"Value", I4(42)); });
       },
       0, u"t=1&s=a&s=42"},
  };
}

void CheckMemberCase(const MemberCase& test) {
  ComPtr<_HTMLForm> form = FormOn(kListPage);
  ComPtr<Collection> target;
  if (test.inOptions) {
    target = OptionsOfList(form.get());
  } else {
    form->get_FormElements(target.put());
  }
  Variant member = test.make(form.get());
  // The three optional arguments are passed as missing. Add accepts every case; the errors only
  // surface when the collection is read.
  const HRESULT added = target->Add(*member.get(), *Missing().get(), *Missing().get(), *Missing().get());
  CheckHr(std::string(test.label) + ": Add accepts it", added, S_OK);

  BSTR query = nullptr;
  const HRESULT hr = form->get_Query(&query);
  const Text text = pelmet::dll::ToText(query);
  SysFreeString(query);
  if (test.number == 0) {
    Check(std::string(test.label) + ": Query", hr == S_OK && text == test.query,
          Hex(hr) + " \"" + Printable(text) + "\"");
  } else {
    CheckHr(std::string(test.label) + ": Query raises " + std::to_string(test.number), hr,
            ErrorStatus(test.number));
    const std::string description = Description(test.number);
    CheckText(std::string(test.label) + ": with its description", ErrorInfoDescription(),
              Text(description.begin(), description.end()));
  }

  const auto control = FakeObject::Make();
  control->With(u"URL").With(u"httpheader");
  IDispatch* slot = control.get();
  VARIANT_BOOL result = 0;
  // SetQuery gets a fake control with URL and httpheader members. Any put it receives counts as
  // written, which must happen only when Query succeeds.
  form->SetQuery(&slot, &result);
  const bool wrote = !control->Puts().empty();
  Check(std::string(test.label) + ": SetQuery", test.number == 0
                                                     ? result == VARIANT_TRUE && wrote
                                                     : result == VARIANT_FALSE && !wrote);

  // The same member read back is the same value.
  Variant position = I4(0);
  // The added member is the last, so Item(Count) reads it back.
  LONG count = 0;
  target->get_Count(&count);
  position->lVal = count;
  Variant back;
  target->Item(*position.get(), back.get());
  // VarCmp covers plain values. Objects and arrays it cannot compare count as equal when the type
  // and pointer match.
  Check(std::string(test.label) + ": comes back unchanged",
        VarCmp(back.get(), member.get(), LOCALE_USER_DEFAULT, 0) == VARCMP_EQ ||
            (back->vt == member->vt && back->punkVal == member->punkVal),
        "type " + std::to_string(back->vt));
  // A form inside its own collections is a cycle only the client can break.
  target->Remove(*position.get());
}

}  // namespace

// Each case runs through the function table, then through Invoke. The globals are released
// afterwards, since the last by-reference cases left text in them.
void CheckNewData() {
  for (const NewDataCase& test : NewDataCases()) {
    CheckNewDataCase(test, false);
    CheckNewDataCase(test, true);
  }
  VariantClear(&pointee);
  SysFreeString(pointeeText);
  pointeeText = nullptr;
}

// Each case builds its own form, so one case's added member cannot affect the next.
void CheckForeignMembers() {
  for (const MemberCase& test : MemberCases()) CheckMemberCase(test);
}

}  // namespace hostile
