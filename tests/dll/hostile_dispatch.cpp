// Null pointers, unknown dispatch ids, wrong argument counts and types and
// named arguments, through the function tables and through Invoke.
#include <functional>

#include "hostile_support.hpp"

namespace hostile {

namespace {

// Feeds the form, element, option and collection objects null out-pointers, ids they do not have,
// wrong argument counts, wrong types and wrong named arguments, through the interface methods and
// through IDispatch::Invoke. Objects builds one form over kPage and reaches its text input, its
// elements collection and the first option of its select, and each check function builds its own.
// After the refused calls the checks read the state and reference counts back, to show nothing
// changed. Name lookups in many spellings are compared, case by case, with the answers of each
// object's own type information.
const char16_t kPage[] =
    u"<form name=f action=/a><input name=q value=1 maxlength=5>"
    u"<select name=s><option value=x selected>X</select></form>"
    u"<form name=g action=/b><input name=r value=2></form>";

struct Objects {
  // Members initialize in declaration order, so form and formDispatch exist before the constructor
  // body fills the other three.
  ComPtr<_HTMLForm> form = FormOn(kPage);
  ComPtr<IDispatch> formDispatch = DispatchOf(form.get());
  ComPtr<Collection> elements;
  ComPtr<::HTMLFormElement> element;  // the text input
  ComPtr<::OptVal> option;            // the list's option
  Objects() {
    form->get_FormElements(elements.put());
    // Collection items count from 1: item 1 is the text input q and item 2 the select s.
    element = DispatchOf(ItemOf(elements.get(), 1).get()).As<::HTMLFormElement>();
    const auto list = ItemOf(elements.get(), 2);
    // The select's Options is read through Invoke, and its first option is kept.
    const auto options = DispatchOf(Get(list.get(), kElementOptions)->pdispVal);
    option = ItemOf(options.get(), 1).As<::OptVal>();
  }
};

// A call that must return E_POINTER because one of its pointers is null.
struct PointerCase {
  const char* label;
  std::function<HRESULT()> call;
};

}  // namespace

void CheckNullPointers() {
  Objects o;
  // Without the element or the option, the case table would call through null pointers, so one
  // failed check ends the function.
  if (!o.element || !o.option) return Check("objects for the null-pointer cases", false);
  _HTMLForm* f = o.form.get();
  ::HTMLFormElement* e = o.element.get();
  ::OptVal* p = o.option.get();
  Collection* c = o.elements.get();
  Variant one = I4(1);
  Variant page = Str(kPage);
  const PointerCase cases[] = {
      {"form get_Action", [&] { return f->get_Action(nullptr); }},
      {"form put_Action", [&] { return f->put_Action(nullptr); }},
      {"form get_Method", [&] { return f->get_Method(nullptr); }},
      {"form put_Method", [&] { return f->put_Method(nullptr); }},
      {"form get_Query", [&] { return f->get_Query(nullptr); }},
      {"form put_Query", [&] { return f->put_Query(nullptr); }},
      {"form get_Name", [&] { return f->get_Name(nullptr); }},
      {"form put_Name", [&] { return f->put_Name(nullptr); }},
      {"form get_FormElements", [&] { return f->get_FormElements(nullptr); }},
      {"form put_FormElements", [&] { return f->put_FormElements(nullptr); }},
      {"form FindHTMLForm result", [&] { return f->FindHTMLForm(page.get(), nullptr); }},
      {"form get_RawFormData", [&] { return f->get_RawFormData(nullptr); }},
      {"form put_RawFormData", [&] { return f->put_RawFormData(nullptr); }},
      {"form SetQuery result", [&] { return f->SetQuery(nullptr, nullptr); }},
      {"form GetTypeInfoCount", [&] { return f->GetTypeInfoCount(nullptr); }},
      {"form GetTypeInfo", [&] { return f->GetTypeInfo(0, 0, nullptr); }},
      {"form QueryInterface", [&] { return f->QueryInterface(IID_IDispatch, nullptr); }},
      {"element get_ElementType", [&] { return e->get_ElementType(nullptr); }},
      {"element put_ElementType", [&] { return e->put_ElementType(nullptr); }},
      {"element get_Name", [&] { return e->get_Name(nullptr); }},
      {"element put_Name", [&] { return e->put_Name(nullptr); }},
      {"element get_Value", [&] { return e->get_Value(nullptr); }},
      {"element put_Value", [&] { return e->put_Value(nullptr); }},
      {"element get_Maxlength", [&] { return e->get_Maxlength(nullptr); }},
      {"element put_Maxlength", [&] { return e->put_Maxlength(nullptr); }},
      {"element get_Checked", [&] { return e->get_Checked(nullptr); }},
      {"element put_Checked", [&] { return e->put_Checked(nullptr); }},
      {"element get_Options", [&] { return e->get_Options(nullptr); }},
      {"element put_Options", [&] { return e->put_Options(nullptr); }},
      {"element get_Multiple", [&] { return e->get_Multiple(nullptr); }},
      {"element put_Multiple", [&] { return e->put_Multiple(nullptr); }},
      {"option get_Selected", [&] { return p->get_Selected(nullptr); }},
      {"option put_Selected", [&] { return p->put_Selected(nullptr); }},
      {"option get_Value", [&] { return p->get_Value(nullptr); }},
      {"option put_Value", [&] { return p->put_Value(nullptr); }},
      {"option get_Text", [&] { return p->get_Text(nullptr); }},
      {"option put_Text", [&] { return p->put_Text(nullptr); }},
      {"collection get_Count", [&] { return c->get_Count(nullptr); }},
      {"collection Item", [&] { return c->Item(*one.get(), nullptr); }},
      {"collection get__NewEnum", [&] { return c->get__NewEnum(nullptr); }},
  };
  // Getters and putters alike must refuse the null with E_POINTER, neither succeeding nor reading
  // through it.
  for (const PointerCase& test : cases)
    CheckHr(std::string("null pointer: ") + test.label, test.call(), E_POINTER);

  // Nothing changed behind the refused calls.
  Bstr raw;
  // The raw data must still begin with form f and Name must still read f, so the refused
  // FindHTMLForm did not move the walk on to form g.
  f->get_RawFormData(reinterpret_cast<BSTR*>(&raw));
  Text rawText = pelmet::dll::ToText(raw.get());
  // rfind with a start position of 0 only matches at 0, so this is a starts-with test.
  Check("null pointers: the walk did not restart or move",
        rawText.rfind(u"<form name=f", 0) == 0 && GetText(o.formDispatch.get(), kFormName) == u"f",
        Printable(rawText));

  // The enumerator refuses a null slot and a null clone target.
  ComPtr<IUnknown> unknown;
  c->get__NewEnum(unknown.put());
  const auto enumerator = unknown.As<IEnumVARIANT>();
  CheckHr("null pointer: IEnumVARIANT::Next", enumerator->Next(1, nullptr, nullptr), E_POINTER);
  CheckHr("null pointer: IEnumVARIANT::Clone", enumerator->Clone(nullptr), E_POINTER);

  // SetQuery with no control slot at all is a control that is Nothing: False.
  VARIANT_BOOL result = VARIANT_TRUE;
  // A null slot counts as Nothing: the call succeeds and turns the True preset above into False.
  CheckHr("SetQuery with a null control slot: no error", f->SetQuery(nullptr, &result), S_OK);
  Check("SetQuery with a null control slot: False", result == VARIANT_FALSE);

  // GetIDsOfNames and Invoke refuse missing arrays instead of reading them.
  DISPID id = 0;
  // The array itself is present but its only name is null, so the result is an unknown name, not a
  // refused pointer.
  LPOLESTR none[] = {nullptr};
  CheckHr("GetIDsOfNames without names", f->GetIDsOfNames(IID_NULL, nullptr, 1, 0, &id), E_POINTER);
  Bstr name(u"Name");
  LPOLESTR names[] = {name.get()};
  CheckHr("GetIDsOfNames without an id array", f->GetIDsOfNames(IID_NULL, names, 1, 0, nullptr),
          E_POINTER);
  CheckHr("GetIDsOfNames with a null name", f->GetIDsOfNames(IID_NULL, none, 1, 0, &id),
          DISP_E_UNKNOWNNAME);
  Variant ignored;
  // A missing DISPPARAMS is E_INVALIDARG, not E_POINTER, even for a get that takes no arguments.
  CheckHr("Invoke without DISPPARAMS",
          f->Invoke(kFormName, IID_NULL, 0, DISPATCH_PROPERTYGET, nullptr, ignored.get(), nullptr,
                    nullptr),
          E_INVALIDARG);
}

void CheckDispatchArguments() {
  Objects o;
  if (!o.element || !o.option) return Check("objects for the dispatch cases", false);
  IDispatch* form = o.formDispatch.get();
  const auto element = DispatchOf(o.element.get());
  const auto option = DispatchOf(o.option.get());
  const auto elements = DispatchOf(o.elements.get());

  // Unknown ids and id 0 on the three classes, whatever the kind of call.
  Variant text = Str(u"x");
  const struct {
    const char* label;
    IDispatch* object;
  } classes[] = {{"form", form}, {"element", element.get()}, {"option", option.get()}};
  const struct {
    const char* label;
    WORD flags;
  } kinds[] = {{"get", DISPATCH_PROPERTYGET},
               {"method", DISPATCH_METHOD},
               {"method or get", DISPATCH_METHOD | DISPATCH_PROPERTYGET},
               {"put", DISPATCH_PROPERTYPUT},
               {"put by reference", DISPATCH_PROPERTYPUTREF}};
  for (const auto& target : classes) {
    // Id 0, an unused id, -4 (DISPID_NEWENUM) and 0x68030080 must be unknown to the form, element
    // and option under every kind of call.
    for (const DISPID id : {DISPID{0}, DISPID{0x7777}, DISPID{-4}, DISPID{0x68030080}}) {
      for (const auto& kind : kinds) {
        const bool put = kind.flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
        DISPID putNamed = DISPID_PROPERTYPUT;
        // Each put passes its one value named DISPID_PROPERTYPUT, as IDispatch requires for puts,
        // so the member id alone can cause the refusal.
        DISPPARAMS params{put ? text.get() : nullptr, put ? &putNamed : nullptr, put ? 1u : 0u,
                          put ? 1u : 0u};
        Variant result;
        const HRESULT hr = target.object->Invoke(id, IID_NULL, 0, kind.flags, &params,
                                                 result.get(), nullptr, nullptr);
        CheckHr(std::string(target.label) + ": id " + Hex(id) + " by " + kind.label, hr,
                DISP_E_MEMBERNOTFOUND);
      }
    }
  }

  // Argument counts, named arguments and argument types, through Invoke.
  Variant page = Str(kPage);
  Variant many = Str(u"many");
  Variant huge;
  huge->vt = VT_R8;
  // 1e20 is far outside the LONG range, so converting it for Maxlength must overflow rather than
  // wrap.
  huge->dblVal = 1e20;
  Variant array;
  array->vt = VT_ARRAY | VT_VARIANT;
  // A two-element VARIANT array; only its array type matters to the cases below.
  array->parray = SafeArrayCreateVector(VT_VARIANT, 0, 2);
  const auto stranger = FakeObject::Make();
  Variant foreign = Object(stranger.get());
  // The form itself as an argument, which the FormElements put must refuse like any object that is
  // not a collection.
  Variant own = Object(form);
  struct ArgumentCase {
    const char* label;
    IDispatch* object;
    DISPID id;
    WORD flags;
    std::vector<const VARIANT*> args;
    std::vector<DISPID> named;
    HRESULT expected;
    int number;  // for DISP_E_EXCEPTION: the automation error number
  };
  const WORD put = DISPATCH_PROPERTYPUT;
  const DISPID putNamed = DISPID_PROPERTYPUT;
  // Each case gives the object, the id, the kind of call, the arguments in call order and the
  // named ids. It also gives the HRESULT Invoke must return and, for DISP_E_EXCEPTION, the number
  // whose ErrorStatus must appear in EXCEPINFO.
  const ArgumentCase cases[] = {
      {"Action get with an argument", form, kFormAction, DISPATCH_PROPERTYGET, {text.get()}, {},
       DISP_E_BADPARAMCOUNT, 0},
      {"Action put without a value", form, kFormAction, put, {}, {}, DISP_E_PARAMNOTFOUND, 0},
      {"Action put with two values", form, kFormAction, put, {text.get(), text.get()},
       {putNamed}, DISP_E_BADPARAMCOUNT, 0},
      {"Action put with the value named 0", form, kFormAction, put, {text.get()}, {0},
       DISP_E_PARAMNOTFOUND, 0},
      {"FindHTMLForm with two arguments", form, kFindHTMLForm, DISPATCH_METHOD,
       {page.get(), page.get()}, {}, DISP_E_BADPARAMCOUNT, 0},
      {"FindHTMLForm with an unknown named argument", form, kFindHTMLForm, DISPATCH_METHOD,
       {page.get()}, {1}, DISP_E_PARAMNOTFOUND, 0},
      {"FindHTMLForm with NewData named twice", form, kFindHTMLForm, DISPATCH_METHOD,
       {page.get(), page.get()}, {0, 0}, DISP_E_BADPARAMCOUNT, 0},
      {"SetQuery without its argument", form, kSetQuery, DISPATCH_METHOD, {}, {},
       DISP_E_BADPARAMCOUNT, 0},
      {"SetQuery with text", form, kSetQuery, DISPATCH_METHOD, {text.get()}, {},
       DISP_E_TYPEMISMATCH, 0},
      {"SetQuery with an array", form, kSetQuery, DISPATCH_METHOD, {array.get()}, {},
       DISP_E_TYPEMISMATCH, 0},
      {"Maxlength from text", element.get(), kElementMaxlength, put, {many.get()}, {putNamed},
       DISP_E_TYPEMISMATCH, 0},
      {"Maxlength from 1e20", element.get(), kElementMaxlength, put, {huge.get()}, {putNamed},
       DISP_E_OVERFLOW, 0},
      {"Checked from an array", element.get(), kElementChecked, put, {array.get()}, {putNamed},
       DISP_E_TYPEMISMATCH, 0},
      {"Value from an array", element.get(), kElementValue, put, {array.get()}, {putNamed},
       DISP_E_TYPEMISMATCH, 0},
      {"Selected from text", option.get(), kOptionSelected, put, {many.get()}, {putNamed},
       DISP_E_TYPEMISMATCH, 0},
      {"FormElements from text", form, kFormElements, put, {text.get()}, {putNamed},
       DISP_E_TYPEMISMATCH, 0},
      {"FormElements from a foreign object", form, kFormElements, put, {foreign.get()},
       {putNamed}, DISP_E_EXCEPTION, 13},
      {"FormElements from a form", form, kFormElements, put, {own.get()}, {putNamed},
       DISP_E_EXCEPTION, 13},
      {"Options from a foreign object", element.get(), kElementOptions, DISPATCH_PROPERTYPUTREF,
       {foreign.get()}, {putNamed}, DISP_E_EXCEPTION, 13},
      {"Item with two arguments", elements.get(), DISPID_VALUE, DISPATCH_METHOD,
       {text.get(), text.get()}, {}, DISP_E_BADPARAMCOUNT, 0},
      {"Item of an array", elements.get(), DISPID_VALUE, DISPATCH_METHOD, {array.get()}, {},
       DISP_E_EXCEPTION, 13},
      {"Item by an unknown key", elements.get(), DISPID_VALUE, DISPATCH_METHOD, {page.get()}, {},
       DISP_E_EXCEPTION, 5},
  };
  for (const ArgumentCase& test : cases) {
    std::vector<VARIANT> reversed;
    // DISPPARAMS holds the last argument first, so the list is reversed. The VARIANT structs are
    // copied bit for bit and stay owned by the Variants above, which is why reversed is never
    // cleared.
    for (auto it = test.args.rbegin(); it != test.args.rend(); ++it) reversed.push_back(**it);
    std::vector<DISPID> named = test.named;
    // Named ids describe the first entries of rgvarg; empty lists go in as null pointers with zero
    // counts.
    DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(),
                      named.empty() ? nullptr : named.data(), static_cast<UINT>(reversed.size()),
                      static_cast<UINT>(named.size())};
    Variant result;
    ExcepInfo excep;
    // Preset so that an argErr Invoke never writes fails the index check below.
    UINT argErr = 0xFFFF;
    const HRESULT hr = test.object->Invoke(test.id, IID_NULL, 0, test.flags, &params,
                                           result.get(), excep.get(), &argErr);
    // Only DISP_E_EXCEPTION cases compare the scode with ErrorStatus of the number; every other
    // case passes on its HRESULT alone.
    const bool numberRight = test.expected != DISP_E_EXCEPTION ||
                             excep.get()->scode == ErrorStatus(test.number);
    Check(std::string("Invoke: ") + test.label, hr == test.expected && numberRight,
          "got " + Hex(hr) + " scode " + Hex(excep.get()->scode) + ", expected " +
              Hex(test.expected) + " number " + std::to_string(test.number));
    // For a type, missing-parameter or overflow error, Invoke must name the argument in argErr.
    // Every such case with arguments has a single one, at rgvarg index 0; a case with no arguments
    // has nothing to name and is skipped.
    const bool aboutAnArgument =
        hr == DISP_E_TYPEMISMATCH || hr == DISP_E_PARAMNOTFOUND || hr == DISP_E_OVERFLOW;
    if (aboutAnArgument && !test.args.empty())
      Check(std::string("Invoke: ") + test.label + ": argErr names the argument", argErr == 0,
            std::to_string(argErr));
  }
  // Read back after all the refused calls: Action, Maxlength 5, Checked, Selected and the query
  // q=1&s=x are as kPage set them.
  Check("wrong-typed puts changed nothing",
        GetText(form, kFormAction) == u"/a" && Get(element.get(), kElementMaxlength)->lVal == 5 &&
            Get(element.get(), kElementChecked)->boolVal == VARIANT_FALSE &&
            Get(option.get(), kOptionSelected)->boolVal == VARIANT_TRUE &&
            GetText(form, kFormQuery) == u"q=1&s=x");
  // Clearing the argument drops its reference, so a count of 1 means Invoke kept none of its own
  // after refusing the object.
  VariantClear(foreign.put());
  Check("a refused foreign object holds no reference", stranger->References() == 1,
        std::to_string(stranger->References()));

  // Named arguments that are right.
  Bstr findName(u"findhtmlform"), newData(u"NEWDATA"), setQuery(u"SetQuery"),
      httpCtl(u"httpctl"), bogus(u"Bogus");
  DISPID ids[2] = {};
  LPOLESTR findNames[] = {findName.get(), newData.get()};
  // Names match in any case, and a parameter's id is its position, so NewData, the first
  // parameter, is 0.
  CheckHr("GetIDsOfNames FindHTMLForm, NewData", form->GetIDsOfNames(IID_NULL, findNames, 2, 0, ids),
          S_OK);
  Check("... NewData is parameter 0", ids[0] == kFindHTMLForm && ids[1] == 0);
  LPOLESTR setNames[] = {setQuery.get(), httpCtl.get()};
  // SetQuery's one parameter, HTTPctl, is likewise id 0.
  form->GetIDsOfNames(IID_NULL, setNames, 2, 0, ids);
  Check("GetIDsOfNames SetQuery, HTTPctl: parameter 0", ids[0] == kSetQuery && ids[1] == 0);
  LPOLESTR bogusNames[] = {findName.get(), bogus.get()};
  // One unknown parameter name fails the whole call, yet the member's id is still written and only
  // the unknown slot becomes DISPID_UNKNOWN.
  CheckHr("GetIDsOfNames with an unknown parameter name",
          form->GetIDsOfNames(IID_NULL, bogusNames, 2, 0, ids), DISP_E_UNKNOWNNAME);
  Check("... the member known, the parameter unknown",
        ids[0] == kFindHTMLForm && ids[1] == DISPID_UNKNOWN);

  // NewData passed as named argument 0 must behave like the positional call and find a form in
  // kPage.
  Outcome named(form, kFindHTMLForm, DISPATCH_METHOD, {page.get()}, {0});
  Check("FindHTMLForm with NewData named", named.hr == S_OK && named.result->vt == VT_BOOL &&
                                               named.result->boolVal == VARIANT_TRUE,
        named.Describe());
  const auto control = FakeObject::Make();
  control->With(u"URL").With(u"httpheader");
  Variant controlValue = Object(control.get());
  // With the control passed as named argument 0, SetQuery must succeed and make exactly one put.
  Outcome namedControl(form, kSetQuery, DISPATCH_METHOD, {controlValue.get()}, {0});
  Check("SetQuery with HTTPctl named", namedControl.hr == S_OK &&
                                           namedControl.result->boolVal == VARIANT_TRUE &&
                                           control->Puts().size() == 1,
        namedControl.Describe());
  DISPPARAMS none{};
  // A null pVarResult is accepted for a get: the value is dropped and the call still succeeds.
  CheckHr("a get with nowhere to put the result",
          form->Invoke(kFormName, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, nullptr, nullptr,
                       nullptr),
          S_OK);
  // The text many is not a key of the collection. The exception status must come back even when
  // there is no EXCEPINFO to describe it and no argErr slot.
  DISPPARAMS bad{many.get(), nullptr, 1, 0};
  Variant result;
  CheckHr("an error without EXCEPINFO or argErr slots",
          elements->Invoke(DISPID_VALUE, IID_NULL, 0, DISPATCH_METHOD, &bad, result.get(), nullptr,
                           nullptr),
          DISP_E_EXCEPTION);
}

}  // namespace hostile

namespace hostile {

namespace {

// Answers of GetIDsOfNames: the status and every id.
struct Ids {
  HRESULT hr = S_OK;
  std::vector<DISPID> ids;
  // Equal only when the status and every id match, so any id the object writes differently from
  // its type information shows up.
  bool operator==(const Ids& other) const { return hr == other.hr && ids == other.ids; }
  std::string Describe() const {
    std::string text = Hex(hr);
    for (const DISPID id : ids) text.append(1, ' ').append(Hex(id));
    return text;
  }
};

// Each pointer points into that Text's own buffer. It stays valid only while names lives and is
// unchanged, and the cast needs char16_t and OLECHAR to have the same width.
std::vector<LPOLESTR> Pointers(std::vector<Text>& names) {
  std::vector<LPOLESTR> pointers;
  for (Text& name : names) pointers.push_back(reinterpret_cast<LPOLESTR>(name.data()));
  return pointers;
}

// names is taken by value, so the pointers refer to this function's copy for the whole call.
Ids IdsFrom(IDispatch* object, std::vector<Text> names) {
  std::vector<LPOLESTR> pointers = Pointers(names);
  // Both answers start every slot as 0x5A5A5A5A, so slots neither side writes match, and slots
  // that are written must agree.
  Ids answer{S_OK, std::vector<DISPID>(names.size(), 0x5A5A5A5A)};
  answer.hr = object->GetIDsOfNames(IID_NULL, pointers.data(), static_cast<UINT>(names.size()),
                                    LOCALE_USER_DEFAULT, answer.ids.data());
  return answer;
}

Ids IdsFrom(ITypeInfo* info, std::vector<Text> names) {
  std::vector<LPOLESTR> pointers = Pointers(names);
  Ids answer{S_OK, std::vector<DISPID>(names.size(), 0x5A5A5A5A)};
  // ITypeInfo's lookup takes no interface id or locale; otherwise the answer is shaped like the
  // IDispatch one for comparison.
  answer.hr = info->GetIDsOfNames(pointers.data(), static_cast<UINT>(names.size()), answer.ids.data());
  return answer;
}

// Every name the type information holds: members, then their parameters.
struct MemberNames {
  Text member;
  std::vector<Text> parameters;
};

std::vector<MemberNames> NamesOf(ITypeInfo* info) {
  std::vector<MemberNames> all;
  TYPEATTR* attr = nullptr;
  // Without type attributes there is nothing to read, and the empty list fails the caller's size
  // check.
  if (FAILED(info->GetTypeAttr(&attr))) return all;
  // cFuncs is copied out before the attributes are released, since attr must not be read after
  // ReleaseTypeAttr.
  const WORD count = attr->cFuncs;
  info->ReleaseTypeAttr(attr);
  // A property with both a get and a put has one function description each, so its name can appear
  // in more than one entry.
  for (WORD i = 0; i < count; ++i) {
    FUNCDESC* desc = nullptr;
    if (FAILED(info->GetFuncDesc(i, &desc))) continue;
    BSTR names[16] = {};
    UINT got = 0;
    // GetNames gives the member name first and its parameter names after it, at most 16 names in
    // all.
    info->GetNames(desc->memid, names, 16, &got);
    info->ReleaseFuncDesc(desc);
    MemberNames entry;
    for (UINT n = 0; n < got; ++n) {
      (n == 0 ? entry.member : entry.parameters.emplace_back()) = pelmet::dll::ToText(names[n]);
      SysFreeString(names[n]);
    }
    // A description whose names could not be read adds no entry.
    if (got > 0) all.push_back(std::move(entry));
  }
  return all;
}

Text Mapped(Text name, char16_t (*change)(char16_t)) {
  // Applies change to every character of the copy passed in.
  for (char16_t& c : name) c = change(c);
  return name;
}

// `name` with the first `from` replaced by `to`; unchanged when it has none.
Text Replaced(Text name, char16_t from, char16_t to) {
  const std::size_t at = name.find(from);
  if (at != Text::npos) name[at] = to;
  return name;
}

// Puts c after the first character, or in front when the name has one character or none: Name with
// a hyphen becomes N-ame.
Text Inserted(Text name, char16_t c) { return name.insert(name.size() > 1 ? 1 : 0, 1, c); }

// Spellings of a name: ASCII case changes, which must find the member, and
// characters that only look or sort alike, which the type information may
// or may not accept.
struct Spelling {
  const char* label;
  // A plain function pointer, so each spelling in the table below is a captureless lambda.
  Text (*spell)(const Text&);
  bool found = false;  // every member is found by it
};
// Only the four ASCII case spellings are marked found; for the others, only agreement with the
// type information is checked.
const Spelling kSpellings[] = {
    {"as declared", [](const Text& n) { return n; }, true},
    {"upper case", [](const Text& n) { return Mapped(n, [](char16_t c) -> char16_t { return c >= u'a' && c <= u'z' ? c - 32 : c; }); }, true},
    {"lower case", [](const Text& n) { return Mapped(n, [](char16_t c) -> char16_t { return c >= u'A' && c <= u'Z' ? c + 32 : c; }); }, true},
    {"case swapped", [](const Text& n) { return Mapped(n, [](char16_t c) -> char16_t { return c >= u'a' && c <= u'z' ? c - 32 : c >= u'A' && c <= u'Z' ? c + 32 : c; }); }, true},
    {"dotless i", [](const Text& n) { return Replaced(n, u'i', u'\x0131'); }},
    {"dotted capital I", [](const Text& n) { return Replaced(n, u'I', u'\x0130'); }},
    {"long s", [](const Text& n) { return Replaced(Replaced(n, u's', u'\x017F'), u'S', u'\x017F'); }},
    {"e with acute", [](const Text& n) { return Replaced(Replaced(n, u'e', u'\xE9'), u'E', u'\xC9'); }},
    {"full-width first letter", [](const Text& n) { return n.empty() ? n : Replaced(n, n[0], static_cast<char16_t>(n[0] + 0xFEE0)); }},
    {"soft hyphen inside", [](const Text& n) { return Inserted(n, u'\xAD'); }},
    {"hyphen inside", [](const Text& n) { return Inserted(n, u'-'); }},
    {"apostrophe inside", [](const Text& n) { return Inserted(n, u'\''); }},
    {"zero-width joiner inside", [](const Text& n) { return Inserted(n, u'\x200D'); }},
    {"trailing space", [](const Text& n) { return n + u" "; }},
    {"one letter short", [](const Text& n) { return n.substr(0, n.size() - 1); }},
};

}  // namespace

void CheckNameLookups() {
  Objects o;
  if (!o.element || !o.option) return Check("objects for the name cases", false);
  // A second form over another page, so two objects of one class can be told apart by their data.
  ComPtr<_HTMLForm> secondForm = FormOn(u"<form name=other action=/other></form>");
  const auto element = DispatchOf(o.element.get());
  const auto option = DispatchOf(o.option.get());
  const auto elements = DispatchOf(o.elements.get());
  const auto second = DispatchOf(secondForm.get());
  const auto webClient = NewWebClient();
  if (!webClient) return Check("a web client for the name cases", false);
  const struct {
    const char* label;
    IDispatch* object;
  } classes[] = {{"form", o.formDispatch.get()}, {"second form", second.get()},
                 {"element", element.get()},     {"option", option.get()},
                 {"collection", elements.get()}, {"web client", webClient.get()}};

  // Whatever the spelling, the object answers as its type information does.
  for (const auto& c : classes) {
    ComPtr<ITypeInfo> info;
    c.object->GetTypeInfo(0, LOCALE_USER_DEFAULT, info.put());
    // Without type information, names stays empty, the size check fails, and no spelling is
    // compared.
    const std::vector<MemberNames> names = info ? NamesOf(info.get()) : std::vector<MemberNames>{};
    Check(std::string(c.label) + ": the type information lists its members", names.size() >= 10,
          std::to_string(names.size()));
    for (const Spelling& spelling : kSpellings) {
      std::string differences;
      std::size_t found = 0;
      // Asks the object and its type information the same names. found counts only one-name
      // lookups the object answers with S_OK, one per entry of names.
      const auto compare = [&](std::vector<Text> asked) {
        const Ids own = IdsFrom(c.object, asked);
        const Ids typeInfo = IdsFrom(info.get(), asked);
        if (own.hr == S_OK && asked.size() == 1) ++found;
        // Differences are collected only until the report passes 300 characters, which keeps a
        // failing check short.
        if (!(own == typeInfo) && differences.size() < 300) {
          differences.append(" [").append(Printable(asked[0]));
          if (asked.size() > 1) differences.append(",").append(Printable(asked[1]));
          differences.append(": ").append(own.Describe()).append(" vs ").append(typeInfo.Describe()).append("]");
        }
      };
      for (const MemberNames& member : names) {
        // Three shapes per entry: the spelled member alone, the member with a spelled parameter,
        // and the spelled member with a plain parameter and the unknown Bogus.
        compare({spelling.spell(member.member)});
        for (const Text& parameter : member.parameters) {
          compare({member.member, spelling.spell(parameter)});
          // Names after the first resolve one by one, an unknown one among them.
          compare({spelling.spell(member.member), parameter, u"Bogus"});
        }
      }
      Check(std::string(c.label) + ": names " + spelling.label + " as the type information has them",
            differences.empty(), differences);
      if (spelling.found)
        Check(std::string(c.label) + ": every member found " + spelling.label, found == names.size(),
              std::to_string(found) + " of " + std::to_string(names.size()));
    }
  }

  // The ids themselves; names of another class's members are unknown here.
  const struct {
    const char* label;
    IDispatch* object;
    std::vector<Text> names;
    Ids expected;
  } cases[] = {
      {"form NAME", o.formDispatch.get(), {u"NAME"}, {S_OK, {kFormName}}},
      {"second form name", second.get(), {u"name"}, {S_OK, {kFormName}}},
      {"element name", element.get(), {u"nAmE"}, {S_OK, {0x68030024}}},
      {"element value", element.get(), {u"value"}, {S_OK, {kElementValue}}},
      {"option VALUE", option.get(), {u"VALUE"}, {S_OK, {0x68030024}}},
      {"collection item", elements.get(), {u"item"}, {S_OK, {DISPID_VALUE}}},
      {"collection Add with its parameters", elements.get(), {u"ADD", u"after", u"Key"}, {S_OK, {1, 3, 1}}},
      {"form FindHTMLForm, NewData, Bogus", o.formDispatch.get(), {u"FindHtmlForm", u"newdata", u"Bogus"},
       {DISP_E_UNKNOWNNAME, {kFindHTMLForm, 0, DISPID_UNKNOWN}}},
      {"form Bogus, NewData", o.formDispatch.get(), {u"Bogus", u"NewData"},
       {DISP_E_UNKNOWNNAME, {DISPID_UNKNOWN, DISPID_UNKNOWN}}},
      {"form Options (an element's)", o.formDispatch.get(), {u"Options"}, {DISP_E_UNKNOWNNAME, {DISPID_UNKNOWN}}},
      {"form Item (a collection's)", o.formDispatch.get(), {u"Item"}, {DISP_E_UNKNOWNNAME, {DISPID_UNKNOWN}}},
      {"element FindHTMLForm (a form's)", element.get(), {u"FindHTMLForm"}, {DISP_E_UNKNOWNNAME, {DISPID_UNKNOWN}}},
      {"element Selected (an option's)", element.get(), {u"Selected"}, {DISP_E_UNKNOWNNAME, {DISPID_UNKNOWN}}},
      {"option Multiple (an element's)", option.get(), {u"Multiple"}, {DISP_E_UNKNOWNNAME, {DISPID_UNKNOWN}}},
      {"collection Name (the others')", elements.get(), {u"Name"}, {DISP_E_UNKNOWNNAME, {DISPID_UNKNOWN}}},
      {"web client url", webClient.get(), {u"url"}, {S_OK, {4}}},
      {"web client Get with its parameter", webClient.get(), {u"GET", u"url"}, {S_OK, {1, 0}}},
      {"web client Action (a form's)", webClient.get(), {u"Action"}, {DISP_E_UNKNOWNNAME, {DISPID_UNKNOWN}}},
      {"form URL (the web client's)", o.formDispatch.get(), {u"URL"}, {DISP_E_UNKNOWNNAME, {DISPID_UNKNOWN}}},
      {"form Action with Action's parameter name", o.formDispatch.get(), {u"Action", u"NewData"},
       {DISP_E_UNKNOWNNAME, {kFormAction, DISPID_UNKNOWN}}},
  };
  // Each answer must match its expected status and every id exactly, unknown slots included.
  for (const auto& test : cases) {
    const Ids got = IdsFrom(test.object, test.names);
    Check("GetIDsOfNames: " + std::string(test.label), got == test.expected,
          got.Describe() + ", expected " + test.expected.Describe());
  }

  // Two objects of one class share the member table, never each other's data.
  Check("two forms: each answers Name with its own",
        GetText(o.formDispatch.get(), kFormName) == u"f" && GetText(second.get(), kFormName) == u"other");
  // The two forms give Action the same id, whatever the case of the name.
  Check("two forms: the id of Action alike",
        IdsFrom(o.formDispatch.get(), {u"action"}) == IdsFrom(second.get(), {u"ACTION"}));
  // An id of another class's member is no member here.
  const struct {
    const char* label;
    IDispatch* object;
    DISPID id;
  } foreign[] = {{"form, the element's Options", o.formDispatch.get(), kElementOptions},
                 {"form, the element's Multiple", o.formDispatch.get(), 0x6803004C},
                 {"option, the element's Maxlength", option.get(), kElementMaxlength},
                 {"element, the form's FindHTMLForm", element.get(), kFindHTMLForm},
                 {"collection, the form's Name", elements.get(), kFormName}};
  // Each foreign id is invoked as a get or method with no arguments and must not be found.
  for (const auto& test : foreign) {
    Outcome call(test.object, test.id, DISPATCH_PROPERTYGET | DISPATCH_METHOD, {});
    CheckHr(std::string("Invoke: ") + test.label, call.hr, DISP_E_MEMBERNOTFOUND);
  }
}

}  // namespace hostile
