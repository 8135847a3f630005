// Shared by the hostile-input and the web lifetime clients of Pelmet.dll: the
// report's name, the module loaded directly, calls through IDispatch with
// their whole outcome, values of every VARIANT kind and a scriptable stand-in
// object whose members can fail on demand.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <atomic>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "checks.hpp"
#include "com_ptr.hpp"
#include "pelmet_idl.h"

namespace hostile {

using pelmet::dll::Bstr;
using pelmet::dll::ComPtr;
using pelmet::dll::ExcepInfo;
using pelmet::dll::Variant;
using Text = std::u16string;
using TextView = std::u16string_view;

// --- Report -------------------------------------------------------------------

using checking::Check;
using checking::CheckHr;
using checking::CheckText;
using checking::Hex;
using checking::Printable;
// The name on the REPORT line ("hostile" unless set).
void NameReport(std::string name);
// Prints the REPORT line under that name; the exit code of the client.
int Report();

// Dispatch identifiers of the member tables.
inline constexpr DISPID kFormAction = 0x6803001C;
inline constexpr DISPID kFormQuery = 0x6803002C;
inline constexpr DISPID kFormName = 0x68030034;
inline constexpr DISPID kFormElements = 0x6803003C;
inline constexpr DISPID kFindHTMLForm = 0x60030044;
inline constexpr DISPID kRawFormData = 0x68030048;
inline constexpr DISPID kSetQuery = 0x60030050;
inline constexpr DISPID kElementValue = 0x6803002C;
inline constexpr DISPID kElementMaxlength = 0x68030034;
inline constexpr DISPID kElementChecked = 0x6803003C;
inline constexpr DISPID kElementOptions = 0x68030044;
inline constexpr DISPID kOptionSelected = 0x6803001C;

// The automation error status a script sees as Err.Number `number`.
inline HRESULT ErrorStatus(int number) { return MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, number); }

// --- Values -----------------------------------------------------------------

Variant Str(TextView text);
Variant I4(LONG value);
Variant Missing();
Variant Object(IUnknown* object, VARTYPE vt = VT_DISPATCH);  // a new reference, or null
Variant Copy(const VARIANT& value);

// --- Calls through IDispatch ----------------------------------------------------

// One Invoke with everything it gave back. Arguments in the caller's order.
struct Outcome {
  Outcome(IDispatch* object, DISPID id, WORD flags, std::initializer_list<const VARIANT*> args,
          std::vector<DISPID> named = {});
  Outcome(const Outcome&) = delete;
  Outcome& operator=(const Outcome&) = delete;

  std::string Describe();

  HRESULT hr = S_OK;
  Variant result;
  ExcepInfo excep;
  UINT argErr = 0xFFFF;
};

// Property get / put by dispatch id; a failed call makes a failed check.
Variant Get(IDispatch* object, DISPID id);
void Put(IDispatch* object, DISPID id, const VARIANT& value);
Text GetText(IDispatch* object, DISPID id);
// Item(position) of a collection.
ComPtr<IDispatch> ItemOf(IDispatch* collection, LONG position);

// The description a failed function-table call left in IErrorInfo.
Text ErrorInfoDescription();

// --- A client's automation object ------------------------------------------------

// Members are found by name (any case); the member named "" answers
// DISPID_VALUE. A get returns the member's value; a put records the text it
// was given. A member set to fail answers every call with that status
// (DISP_E_EXCEPTION: the automation error 1001 "Stand-in failure").
class FakeObject final : public IDispatch {
 public:
  static ComPtr<FakeObject> Make();

  FakeObject& With(Text name, Variant value = {});
  FakeObject& Failing(Text name, HRESULT status);
  // Runs `action` inside every get or put of the member, before it answers.
  FakeObject& OnCall(Text name, std::function<void()> action);

  // "name=text" for every put received, in order.
  const std::vector<Text>& Puts() const noexcept { return puts_; }
  void ClearPuts() { puts_.clear(); }
  ULONG References() const noexcept { return refs_; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** out) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                                          DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* excep, UINT* argErr) override;

 private:
  struct Member {
    Text name;
    Variant value;
    HRESULT status = S_OK;
    std::function<void()> onCall;
  };
  FakeObject() = default;
  ~FakeObject() = default;
  Member& Find(const Text& name);

  std::atomic<ULONG> refs_{0};
  std::vector<Member> members_;
  std::vector<Text> puts_;
};

// --- The module under test ---------------------------------------------------------

// Loads Pelmet.dll from `path` for the functions below; false (with a failed
// check) when it cannot be loaded or lacks its exports.
bool LoadModuleUnderTest(const wchar_t* path);
// A new HTMLForm from the module's class object.
ComPtr<_HTMLForm> NewForm();
ComPtr<IDispatch> DispatchOf(IUnknown* object);
// A new Pelmet.WebClient, or null when the module does not make one.
ComPtr<IDispatch> NewWebClient();
HRESULT CanUnloadNow();

// A new form that has walked to the first form of `page`.
ComPtr<_HTMLForm> FormOn(TextView page);

// The groups of checks, one per file.
void CheckNullPointers();
void CheckDispatchArguments();
void CheckNameLookups();
void CheckNewData();
void CheckForeignMembers();
void CheckControls();
void CheckHostileText();
void CheckLargePage();
void CheckTextCopies();
void CheckCreateWalkRelease();

}  // namespace hostile
