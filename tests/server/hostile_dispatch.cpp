// Null pointers, unknown dispatch ids, wrong argument counts and types and
// named arguments, through the function tables and through Invoke.
#include <functional>

#include "hostile_support.hpp"

namespace hostile {

namespace {

const char16_t kPage[] =
    u"<form name=f action=/a><input name=q value=1 maxlength=5>"
    u"<select name=s><option value=x selected>X</select></form>"
    u"<form name=g action=/b><input name=r value=2></form>";

struct Objects {
  ComPtr<_HTMLForm> form = FormOn(kPage);
  ComPtr<IDispatch> formDispatch = DispatchOf(form.get());
  ComPtr<Collection> elements;
  ComPtr<::HTMLFormElement> element;  // the text input
  ComPtr<::OptVal> option;            // the list's option
  Objects() {
    form->get_FormElements(elements.put());
    element = DispatchOf(ItemOf(elements.get(), 1).get()).As<::HTMLFormElement>();
    const auto list = ItemOf(elements.get(), 2);
    const auto options = DispatchOf(Get(list.get(), kElementOptions)->pdispVal);
    option = ItemOf(options.get(), 1).As<::OptVal>();
  }
};

struct PointerCase {
  const char* label;
  std::function<HRESULT()> call;
};

}  // namespace

void CheckNullPointers() {
  Objects o;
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
  for (const PointerCase& test : cases)
    CheckHr(std::string("null pointer: ") + test.label, test.call(), E_POINTER);

  // Nothing changed behind the refused calls.
  Bstr raw;
  f->get_RawFormData(reinterpret_cast<BSTR*>(&raw));
  Text rawText = pelmet::server::ToText(raw.get());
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
  CheckHr("SetQuery with a null control slot: no error", f->SetQuery(nullptr, &result), S_OK);
  Check("SetQuery with a null control slot: False", result == VARIANT_FALSE);

  // GetIDsOfNames and Invoke refuse missing arrays instead of reading them.
  DISPID id = 0;
  LPOLESTR none[] = {nullptr};
  CheckHr("GetIDsOfNames without names", f->GetIDsOfNames(IID_NULL, nullptr, 1, 0, &id), E_POINTER);
  Bstr name(u"Name");
  LPOLESTR names[] = {name.get()};
  CheckHr("GetIDsOfNames without an id array", f->GetIDsOfNames(IID_NULL, names, 1, 0, nullptr),
          E_POINTER);
  CheckHr("GetIDsOfNames with a null name", f->GetIDsOfNames(IID_NULL, none, 1, 0, &id),
          DISP_E_UNKNOWNNAME);
  Variant ignored;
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
    for (const DISPID id : {DISPID{0}, DISPID{0x7777}, DISPID{-4}, DISPID{0x68030080}}) {
      for (const auto& kind : kinds) {
        const bool put = kind.flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
        DISPID putNamed = DISPID_PROPERTYPUT;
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
  huge->dblVal = 1e20;
  Variant array;
  array->vt = VT_ARRAY | VT_VARIANT;
  array->parray = SafeArrayCreateVector(VT_VARIANT, 0, 2);
  const auto stranger = FakeObject::Make();
  Variant foreign = Object(stranger.get());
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
    for (auto it = test.args.rbegin(); it != test.args.rend(); ++it) reversed.push_back(**it);
    std::vector<DISPID> named = test.named;
    DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(),
                      named.empty() ? nullptr : named.data(), static_cast<UINT>(reversed.size()),
                      static_cast<UINT>(named.size())};
    Variant result;
    ExcepInfo excep;
    UINT argErr = 0xFFFF;
    const HRESULT hr = test.object->Invoke(test.id, IID_NULL, 0, test.flags, &params,
                                           result.get(), excep.get(), &argErr);
    const bool numberRight = test.expected != DISP_E_EXCEPTION ||
                             excep.get()->scode == ErrorStatus(test.number);
    Check(std::string("Invoke: ") + test.label, hr == test.expected && numberRight,
          "got " + Hex(hr) + " scode " + Hex(excep.get()->scode) + ", expected " +
              Hex(test.expected) + " number " + std::to_string(test.number));
    const bool aboutAnArgument =
        hr == DISP_E_TYPEMISMATCH || hr == DISP_E_PARAMNOTFOUND || hr == DISP_E_OVERFLOW;
    if (aboutAnArgument && !test.args.empty())
      Check(std::string("Invoke: ") + test.label + ": argErr names the argument", argErr == 0,
            std::to_string(argErr));
  }
  Check("wrong-typed puts changed nothing",
        GetText(form, kFormAction) == u"/a" && Get(element.get(), kElementMaxlength)->lVal == 5 &&
            Get(element.get(), kElementChecked)->boolVal == VARIANT_FALSE &&
            Get(option.get(), kOptionSelected)->boolVal == VARIANT_TRUE &&
            GetText(form, kFormQuery) == u"q=1&s=x");
  VariantClear(foreign.put());
  Check("a refused foreign object holds no reference", stranger->References() == 1,
        std::to_string(stranger->References()));

  // Named arguments that are right.
  Bstr findName(u"findhtmlform"), newData(u"NEWDATA"), setQuery(u"SetQuery"),
      httpCtl(u"httpctl"), bogus(u"Bogus");
  DISPID ids[2] = {};
  LPOLESTR findNames[] = {findName.get(), newData.get()};
  CheckHr("GetIDsOfNames FindHTMLForm, NewData", form->GetIDsOfNames(IID_NULL, findNames, 2, 0, ids),
          S_OK);
  Check("... NewData is parameter 0", ids[0] == kFindHTMLForm && ids[1] == 0);
  LPOLESTR setNames[] = {setQuery.get(), httpCtl.get()};
  form->GetIDsOfNames(IID_NULL, setNames, 2, 0, ids);
  Check("GetIDsOfNames SetQuery, HTTPctl: parameter 0", ids[0] == kSetQuery && ids[1] == 0);
  LPOLESTR bogusNames[] = {findName.get(), bogus.get()};
  CheckHr("GetIDsOfNames with an unknown parameter name",
          form->GetIDsOfNames(IID_NULL, bogusNames, 2, 0, ids), DISP_E_UNKNOWNNAME);
  Check("... the member known, the parameter unknown",
        ids[0] == kFindHTMLForm && ids[1] == DISPID_UNKNOWN);

  Outcome named(form, kFindHTMLForm, DISPATCH_METHOD, {page.get()}, {0});
  Check("FindHTMLForm with NewData named", named.hr == S_OK && named.result->vt == VT_BOOL &&
                                               named.result->boolVal == VARIANT_TRUE,
        named.Describe());
  const auto control = FakeObject::Make();
  control->With(u"URL").With(u"httpheader");
  Variant controlValue = Object(control.get());
  Outcome namedControl(form, kSetQuery, DISPATCH_METHOD, {controlValue.get()}, {0});
  Check("SetQuery with HTTPctl named", namedControl.hr == S_OK &&
                                           namedControl.result->boolVal == VARIANT_TRUE &&
                                           control->Puts().size() == 1,
        namedControl.Describe());
  DISPPARAMS none{};
  CheckHr("a get with nowhere to put the result",
          form->Invoke(kFormName, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, nullptr, nullptr,
                       nullptr),
          S_OK);
  DISPPARAMS bad{many.get(), nullptr, 1, 0};
  Variant result;
  CheckHr("an error without EXCEPINFO or argErr slots",
          elements->Invoke(DISPID_VALUE, IID_NULL, 0, DISPATCH_METHOD, &bad, result.get(), nullptr,
                           nullptr),
          DISP_E_EXCEPTION);
}

}  // namespace hostile
