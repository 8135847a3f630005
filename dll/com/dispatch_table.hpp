// What dispatch needs to know about one dual interface, read from its type
// information once and shared by every object of the class: the members by
// dispatch id, and a name index that answers GetIDsOfNames.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <string>
#include <vector>

namespace pelmet::dll {

// How a parameter is passed, as far as argument unwrapping cares.
enum class ParameterKind : unsigned char {
  kVariantReference,  // VARIANT*
  kTextReference,     // BSTR*
  kOther,
};

// One function description, reduced to plain data.
struct MemberEntry {
  DISPID id = DISPID_UNKNOWN;
  INVOKEKIND kind = INVOKE_FUNC;
  // Arguments a caller gives: the parameters without a trailing retval.
  int declared = 0;
  // The first parameter is an object (interface pointer or user type).
  bool takesObject = false;
  std::vector<ParameterKind> parameters;  // every parameter, retval included

  ParameterKind KindOf(int parameter) const noexcept {
    if (parameter < 0 || parameter >= static_cast<int>(parameters.size())) return ParameterKind::kOther;
    return parameters[static_cast<std::size_t>(parameter)];
  }
};

class DispatchTable {
 public:
  // Reads every function description of `info`. Throws when it cannot.
  explicit DispatchTable(ITypeInfo& info);

  // The entry with this id and kind, or null.
  const MemberEntry* Find(DISPID id, INVOKEKIND kind) const noexcept;

  // Answers GetIDsOfNames from the index when it knows every name: the
  // member first, then parameters of that member. False when any name is
  // not in the index, so that the type information answers; the index only
  // holds names the type information itself resolved to the same ids, and
  // compares them ignoring ASCII case, which never disagrees with it.
  bool FindIds(const LPOLESTR* names, UINT count, DISPID* ids) const noexcept;

 private:
  struct Name {
    std::u16string folded;  // ASCII letters in lower case
    DISPID id;
    std::vector<std::u16string> parameters;  // folded; empty where unnamed
  };
  const Name* FindName(const OLECHAR* name) const noexcept;

  std::vector<MemberEntry> members_;
  std::vector<Name> names_;
};

// The table of one of the component's interfaces, built on first use and
// kept for the life of the module (it holds no COM references). Safe to call
// from objects of any apartment. Throws when the type information cannot be
// read.
const DispatchTable& DispatchTableOf(REFIID iid);

}  // namespace pelmet::dll
