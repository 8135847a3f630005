// HTTP controls that refuse a property, lack one or call back into the
// form, and a collection member that edits its collection while Query reads.
#include <functional>

#include "hostile_support.hpp"

namespace hostile {

namespace {

// Runs a form's SetQuery against fake HTTP controls whose URL or httpheader puts fail, are
// missing, or call back into the form, and against controls passed through Invoke by reference, as
// Nothing or as Empty. Each ControlCase pairs a Method text with a set-up of the FakeObject, the
// result SetQuery must give and the puts the control must record. CheckControlCase runs one case
// on a fresh form over kPage and also checks the control slot and the reference count. A last
// check empties an option list from inside a member's Selected while Query reads that list.
const char16_t kPage[] = u"<form name=f action=/a><input name=q value=1></form>";
// The httpheader text a POST of kPage must put: Content-Length 3 is the length of the body q=1
// after the blank line.
const char16_t kHeader[] =
    u"httpheader=Accept: */*\r\nContent-Type: application/x-www-form-urlencoded\r\n"
    u"Content-Length: 3\r\n\r\nq=1";

struct ControlCase {
  const char* label;
  const char16_t* method;
  // Receives both the control and the form, so a control callback can reach back into the form.
  std::function<void(FakeObject&, _HTMLForm*)> setUp;
  VARIANT_BOOL result;
  // Puts the control recorded, in order. A put made to fail is not among them: a failing URL
  // leaves the list empty, and a failing httpheader leaves only URL=/a.
  std::vector<Text> puts;
};

std::vector<ControlCase> ControlCases() {
  // Gives the control both properties an HTTP control has; cases that skip it test a control that
  // lacks one or both.
  const auto both = [](FakeObject& c) { c.With(u"URL").With(u"httpheader"); };
  return {
      {"GET: URL put raises an error", u"GET",
       [&](FakeObject& c, _HTMLForm*) { both(c); c.Failing(u"URL", DISP_E_EXCEPTION); },
       VARIANT_FALSE, {}},
      {"GET: URL put fails with a plain status", u"get",
       [&](FakeObject& c, _HTMLForm*) { both(c); c.Failing(u"URL", E_FAIL); }, VARIANT_FALSE, {}},
      {"GET: no members at all", u"GET", [](FakeObject&, _HTMLForm*) {}, VARIANT_FALSE, {}},
      {"POST: URL put refuses the type", u"POST",
       [&](FakeObject& c, _HTMLForm*) { both(c); c.Failing(u"URL", DISP_E_TYPEMISMATCH); },
       VARIANT_FALSE, {}},
      {"POST: httpheader put raises an error", u"POST",
       [&](FakeObject& c, _HTMLForm*) { both(c); c.Failing(u"httpheader", DISP_E_EXCEPTION); },
       VARIANT_FALSE, {u"URL=/a"}},
      {"POST: httpheader put fails with a plain status", u"Post",
       [&](FakeObject& c, _HTMLForm*) { both(c); c.Failing(u"httpheader", E_OUTOFMEMORY); },
       VARIANT_FALSE, {u"URL=/a"}},
      {"POST: no httpheader", u"POST", [](FakeObject& c, _HTMLForm*) { c.With(u"URL"); },
       VARIANT_FALSE, {u"URL=/a"}},
      {"PUT: nothing written, even to a control without members", u"PUT",
       [](FakeObject&, _HTMLForm*) {}, VARIANT_TRUE, {}},
      {"GET: the URL put walks the form on to another page", u"GET",
       [&](FakeObject& c, _HTMLForm* form) {
         both(c);
         // While the URL is being put, the form moves on to another page. The expected put still
         // carries q=1 from kPage.
         c.OnCall(u"URL", [form] {
           Variant other = Str(u"<form name=n action=/n method=post></form>");
           VARIANT_BOOL found = 0;
           form->FindHTMLForm(other.get(), &found);
         });
       },
       VARIANT_TRUE, {u"URL=/a?q=1"}},
      {"POST: the URL put changes Action and Method", u"POST",
       [&](FakeObject& c, _HTMLForm* form) {
         both(c);
         // Action and Method change during the URL put, yet the header put that follows is still
         // kHeader, the POST of /a.
         c.OnCall(u"URL", [form] {
           Bstr action(u"/changed"), method(u"GET");
           BSTR a = action.get(), m = method.get();
           form->put_Action(&a);
           form->put_Method(&m);
         });
       },
       VARIANT_TRUE, {u"URL=/a", kHeader}},
  };
}

void CheckControlCase(const ControlCase& test) {
  ComPtr<_HTMLForm> form = FormOn(kPage);
  Bstr method(test.method);
  BSTR methodText = method.get();
  // Method texts such as Post must act like POST, as the URL=/a puts of those cases show.
  form->put_Method(&methodText);
  auto control = FakeObject::Make();
  test.setUp(*control.get(), form.get());
  IDispatch* slot = control.get();
  // Preset to a value that is neither True nor False, so a result SetQuery never writes fails the
  // check.
  VARIANT_BOOL result = 0x1234;
  // SetQuery gets the address of the slot; the second check needs the slot to hold the same
  // control afterwards.
  const HRESULT hr = form->SetQuery(&slot, &result);
  std::string written;
  for (const Text& put : control->Puts()) written += " [" + Printable(put) + "]";
  Check(std::string("SetQuery, ") + test.label,
        hr == S_OK && result == test.result && control->Puts() == test.puts,
        Hex(hr) + " result " + std::to_string(result) + " puts" + written);
  Check(std::string("SetQuery, ") + test.label + ": the slot still holds the control",
        slot == control.get());
  // Releasing the form must leave only the test's own reference, so neither SetQuery nor a
  // callback into the form kept the control.
  form.reset();
  Check(std::string("SetQuery, ") + test.label + ": no reference kept",
        control->References() == 1, std::to_string(control->References()));
}

// A member of Options whose Selected removes every member of the list
// while the query builder walks it: the walk meets the hole and raises 9.
void CheckCollectionEditedDuringQuery() {
  ComPtr<_HTMLForm> form = FormOn(
      u"<form action=/l><select name=s multiple><option value=a selected>A"
      u"<option value=b selected>B</select></form>");
  ComPtr<Collection> elements, options;
  form->get_FormElements(elements.put());
  // Item 1 of the elements is the select, the page's only element; its Options is the list edited
  // below.
  ItemOf(DispatchOf(elements.get()).get(), 1).As<::HTMLFormElement>()->get_Options(options.put());
  auto member = FakeObject::Make();
  Collection* list = options.get();
  member->With(u"Value", Str(u"v")).With(u"Selected", I4(1)).OnCall(u"Selected", [list] {
    LONG count = 0;
    list->get_Count(&count);
    // Removes position 1 once per member counted, which empties the list from inside the Selected
    // read.
    for (; count > 0; --count) list->Remove(*I4(1).get());
  });
  Variant first = I4(1);
  // Key and After are missing and the third argument is 1, so the fake member goes in at the
  // front, before options a and b.
  list->Add(*Object(member.get()).get(), *Missing().get(), *first.get(), *Missing().get());
  BSTR query = nullptr;
  const HRESULT hr = form->get_Query(&query);
  // Frees whatever the failed call left, which may be a null BSTR.
  SysFreeString(query);
  CheckHr("Query over a list emptied while it is read: subscript out of range", hr,
          ErrorStatus(9));
  LONG count = -1;
  list->get_Count(&count);
  Check("... the list is empty afterwards", count == 0);
  Check("... and the member is released by it", member->References() == 1,
        std::to_string(member->References()));
}

}  // namespace

void CheckControls() {
  for (const ControlCase& test : ControlCases()) CheckControlCase(test);

  // Script hosts hand the control over by reference, or hand over no object.
  ComPtr<_HTMLForm> form = FormOn(kPage);
  // The remaining calls go through IDispatch::Invoke, the way a script host calls SetQuery.
  const auto dispatch = DispatchOf(form.get());
  auto control = FakeObject::Make();
  control->With(u"URL").With(u"httpheader");
  IDispatch* held = control.get();
  Variant byRef;
  // A by-reference VARIANT that points at the control pointer; SetQuery must follow it and behave
  // as with a direct control.
  byRef->vt = VT_BYREF | VT_DISPATCH;
  byRef->ppdispVal = &held;
  Outcome viaReference(dispatch.get(), kSetQuery, DISPATCH_METHOD, {byRef.get()});
  Check("SetQuery with the control by reference",
        viaReference.hr == S_OK && viaReference.result->boolVal == VARIANT_TRUE &&
            control->Puts() == std::vector<Text>{u"URL=/a?q=1"},
        viaReference.Describe());
  Variant nothing = Object(nullptr);
  Outcome withNothing(dispatch.get(), kSetQuery, DISPATCH_METHOD, {nothing.get()});
  Check("SetQuery with Nothing: False",
        withNothing.hr == S_OK && withNothing.result->vt == VT_BOOL &&
            withNothing.result->boolVal == VARIANT_FALSE,
        withNothing.Describe());
  // Empty is no object reference at all: the argument cannot be bound.
  Variant empty;
  Outcome withEmpty(dispatch.get(), kSetQuery, DISPATCH_METHOD, {empty.get()});
  CheckHr("SetQuery with Empty: type mismatch", withEmpty.hr, DISP_E_TYPEMISMATCH);
  CheckCollectionEditedDuringQuery();
}

}  // namespace hostile
