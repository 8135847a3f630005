/*
 * Builds, once per interface, a table of its members from the type information: for each dispatch
 * id and invoke kind, the declared argument count without a trailing retval, whether the first
 * parameter is an object, and the kind of each parameter. Beside it sits an index of member and
 * parameter names with ASCII letters lowered, used to answer name lookups without the type
 * information. A name enters the index only when the type information's own GetIDsOfNames maps it
 * to the same ids. DispatchTableOf finds a table under a shared lock and builds a missing one
 * under an exclusive lock.
 */
#include "com/dispatch_table.hpp"

#include <memory>
#include <utility>

#include "com/com_ptr.hpp"
#include "com/errors.hpp"
#include "com/srw_guard.hpp"
#include "com/type_info.hpp"

namespace pelmet::dll {

namespace {

// Gives descriptions borrowed from a type information back when dropped.
class GiveBack {
 public:
  // Holds no reference of its own, so the type information must outlive every description handed
  // to this deleter.
  explicit GiveBack(ITypeInfo* info) noexcept : info_(info) {}
  void operator()(TYPEATTR* attr) const noexcept { info_->ReleaseTypeAttr(attr); }
  void operator()(FUNCDESC* desc) const noexcept { info_->ReleaseFuncDesc(desc); }

 private:
  ITypeInfo* info_;
};
template <class T>
using Borrowed = std::unique_ptr<T, GiveBack>;

// Names freed by the type information's caller, as GetNames hands them out.
class Names {
 public:
  Names() = default;
  Names(const Names&) = delete;
  Names& operator=(const Names&) = delete;
  ~Names() {
    for (UINT i = 0; i < count_; ++i) SysFreeString(names_[i]);
  }
  // GetNames fills at most this many slots: the member name and up to 31 parameter names.
  static constexpr UINT kMax = 32;
  BSTR* Slots() noexcept { return names_; }
  UINT* Count() noexcept { return &count_; }
  UINT Size() const noexcept { return count_; }
  BSTR operator[](UINT i) const noexcept { return names_[i]; }

 private:
  BSTR names_[kMax] = {};
  UINT count_ = 0;
};

constexpr char16_t Fold(char16_t c) noexcept { return c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c; }

// The name with ASCII letters in lower case; empty when it holds anything
// but ASCII (such names are left to the type information).
std::u16string Folded(BSTR name) {
  std::u16string folded;
  for (const char16_t c : ViewOf(name)) {
    // A NUL or non-ASCII character gives the empty name, which the constructor skips for a member
    // and FindIds skips for a parameter.
    if (c == 0 || c >= 0x80) return {};
    folded.push_back(Fold(c));
  }
  return folded;
}

// `name` (NUL-terminated) equals `folded` when ASCII case is ignored.
bool SameName(const OLECHAR* name, const std::u16string& folded) noexcept {
  std::size_t i = 0;
  for (; i < folded.size(); ++i) {
    if (Fold(static_cast<char16_t>(name[i])) != folded[i]) return false;  // a NUL ends the name here
  }
  // The name must end exactly where the folded one does: "Items" against "item" matches four
  // letters, then finds 's' instead of NUL and fails.
  return name[i] == 0;
}

// Only a pointer to a VARIANT or to a BSTR is a reference kind; a pointer to a long, for example,
// is kOther.
ParameterKind KindOf(const TYPEDESC& type) noexcept {
  if (type.vt != VT_PTR || !type.lptdesc) return ParameterKind::kOther;
  if (type.lptdesc->vt == VT_VARIANT) return ParameterKind::kVariantReference;
  if (type.lptdesc->vt == VT_BSTR) return ParameterKind::kTextReference;
  return ParameterKind::kOther;
}

// Pointer levels are stripped first, so an interface passed through a pointer to a pointer still
// counts as an object.
bool TakesObject(const FUNCDESC& desc) noexcept {
  if (desc.cParams < 1) return false;
  const TYPEDESC* type = &desc.lprgelemdescParam[0].tdesc;
  while (type->vt == VT_PTR) type = type->lptdesc;
  return type->vt == VT_USERDEFINED || type->vt == VT_DISPATCH || type->vt == VT_UNKNOWN;
}

MemberEntry EntryOf(const FUNCDESC& desc) {
  MemberEntry entry;
  entry.id = desc.memid;
  entry.kind = desc.invkind;
  entry.declared = desc.cParams;
  // A get with one retval parameter gets declared 0, while a put with an index and a value gets 2.
  // `parameters` still lists all cParams, the retval included.
  if (entry.declared > 0 &&
      (desc.lprgelemdescParam[entry.declared - 1].paramdesc.wParamFlags & PARAMFLAG_FRETVAL))
    --entry.declared;
  entry.takesObject = TakesObject(desc);
  for (SHORT i = 0; i < desc.cParams; ++i) entry.parameters.push_back(KindOf(desc.lprgelemdescParam[i].tdesc));
  return entry;
}

// Whether the type information itself maps these names to these ids.
bool TypeInfoAgrees(ITypeInfo& info, BSTR member, BSTR parameter, DISPID id, DISPID parameterId) {
  LPOLESTR names[] = {member, parameter};
  DISPID ids[2] = {DISPID_UNKNOWN, DISPID_UNKNOWN};
  // A null parameter checks the member name alone.
  const UINT count = parameter ? 2 : 1;
  return info.GetIDsOfNames(names, count, ids) == S_OK && ids[0] == id &&
         (!parameter || ids[1] == parameterId);
}

// --- Shared tables -----------------------------------------------------------

struct SharedTable {
  IID iid;
  // Held through a pointer so the table keeps its address when the vector grows, keeping returned
  // references valid.
  std::unique_ptr<const DispatchTable> table;  // never moves once built
};

// Objects of different apartments may ask at the same time.
SRWLOCK tablesLock = SRWLOCK_INIT;
std::vector<SharedTable>& Tables() {
  static std::vector<SharedTable> tables;  // a handful: one per interface
  return tables;
}

const DispatchTable* Lookup(REFIID iid) noexcept {
  for (const SharedTable& shared : Tables())
    if (shared.iid == iid) return shared.table.get();
  return nullptr;
}

}  // namespace

DispatchTable::DispatchTable(ITypeInfo& info) {
  TYPEATTR* attr = nullptr;
  ThrowIfFailed(info.GetTypeAttr(&attr));
  // The temporary is dropped at the end of this statement, so the TYPEATTR is given back as soon
  // as cFuncs is read.
  const WORD count = Borrowed<TYPEATTR>(attr, GiveBack(&info))->cFuncs;
  members_.reserve(count);
  for (WORD i = 0; i < count; ++i) {
    FUNCDESC* desc = nullptr;
    ThrowIfFailed(info.GetFuncDesc(i, &desc));
    const Borrowed<FUNCDESC> owned(desc, GiveBack(&info));
    members_.push_back(EntryOf(*owned));

    // A property's get and put share their id and name: one index entry.
    bool indexed = false;
    // Only the first member entry seen for an id builds its name; later kinds add only to
    // members_.
    for (const Name& name : names_) indexed = indexed || name.id == owned->memid;
    if (indexed) continue;
    Names found;
    if (FAILED(info.GetNames(owned->memid, found.Slots(), Names::kMax, found.Count())) ||
        found.Size() == 0)
      continue;
    Name name{Folded(found[0]), owned->memid, {}};
    if (name.folded.empty() || !TypeInfoAgrees(info, found[0], nullptr, owned->memid, 0)) continue;
    for (UINT p = 1; p < found.Size(); ++p) {
      // Name p is parameter p - 1. A parameter the type information disagrees on keeps an empty
      // slot, so the later ones stay at their positions.
      const auto parameter = static_cast<DISPID>(p - 1);
      const bool agrees = TypeInfoAgrees(info, found[0], found[p], owned->memid, parameter);
      name.parameters.push_back(agrees ? Folded(found[p]) : std::u16string());
    }
    names_.push_back(std::move(name));
  }
}

const MemberEntry* DispatchTable::Find(DISPID id, INVOKEKIND kind) const noexcept {
  for (const MemberEntry& member : members_)
    if (member.id == id && member.kind == kind) return &member;
  return nullptr;
}

const DispatchTable::Name* DispatchTable::FindName(const OLECHAR* name) const noexcept {
  for (const Name& candidate : names_)
    if (SameName(name, candidate.folded)) return &candidate;
  return nullptr;
}

bool DispatchTable::FindIds(const LPOLESTR* names, UINT count, DISPID* ids) const noexcept {
  // Returning false leaves the lookup to the type information, which writes every id itself.
  if (count == 0) return false;
  const Name* member = FindName(names[0]);
  if (!member) return false;
  for (UINT i = 1; i < count; ++i) {
    const std::vector<std::u16string>& parameters = member->parameters;
    std::size_t p = 0;
    while (p < parameters.size() && (parameters[p].empty() || !SameName(names[i], parameters[p]))) ++p;
    if (p == parameters.size()) return false;
    ids[i] = static_cast<DISPID>(p);
  }
  ids[0] = member->id;
  return true;
}

const DispatchTable& DispatchTableOf(REFIID iid) {
  {
    // The common case after the first call: readers of different apartments proceed together.
    const SharedGuard guard(tablesLock);
    if (const DispatchTable* table = Lookup(iid)) return *table;
  }
  const ExclusiveGuard guard(tablesLock);
  // Another thread may have built the table between releasing the shared lock and taking this one;
  // building it twice would add a second entry.
  if (const DispatchTable* table = Lookup(iid)) return *table;  // built by another thread meanwhile
  auto table = std::make_unique<const DispatchTable>(*TypeInfoOf(iid));
  Tables().push_back({iid, std::move(table)});
  return *Tables().back().table;
}

}  // namespace pelmet::dll
