// Hostile input through Pelmet.dll's automation layer: null and wrong-typed
// arguments, values of every VARIANT kind, foreign objects in the
// collections, failing HTTP controls, huge and malformed page text, and a
// long create / walk / release loop. Every case must end in its defined
// result: a False, or an automation error with its number.
//
// Usage: pelmet_dll_hostile <path of Pelmet.dll>. The module is loaded
// directly; no registration is needed.
// Prints "ok - ..." / "not ok - ..." and a final REPORT line.
#include <cstdio>
#include <string>

#include "hostile_support.hpp"

int wmain(int argc, wchar_t** argv) {
  using namespace hostile;
  if (argc < 2) {
    std::printf("usage: pelmet_dll_hostile <path of Pelmet.dll>\n");
    return 2;
  }
  CoInitialize(nullptr);
  if (LoadModuleUnderTest(argv[1])) {
    const struct {
      const char* label;
      void (*run)();
    } groups[] = {{"null pointers", CheckNullPointers},
                  {"dispatch arguments", CheckDispatchArguments},
                  {"name lookups", CheckNameLookups},
                  {"NewData", CheckNewData},
                  {"foreign members", CheckForeignMembers},
                  {"HTTP controls", CheckControls},
                  {"hostile text", CheckHostileText},
                  {"50 MB page", CheckLargePage},
                  {"copies of large text", CheckTextCopies},
                  {"create, walk, release", CheckCreateWalkRelease}};
    for (const auto& group : groups) {
      group.run();
      CheckHr(std::string("after the ") + group.label + " cases every object is released",
              CanUnloadNow(), S_OK);
    }
  }
  CoUninitialize();
  return Report();
}
