// Resolves URI references with the real resolver and with the plain model
// side by side. The input is "BASE\nREFERENCE" (a reference may hold more
// line breaks); without a line break it is a reference against the base of
// RFC 3986 section 5.4. Splitting and joining must give back any text, and
// RemoveDotSegments must agree with the model on any text taken as a path.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_input.hpp"
#include "pelmet/uri_reference.hpp"
#include "show_text.hpp"
#include "uri_resolution_model.hpp"

namespace {

using namespace pelmet;

using fuzz::Show;

void RequireSame(const Text& real, const Text& model, const char* what, const Text& base, const Text& reference) {
  if (real == model) return;
  std::fprintf(stderr, "%s differs\n  base      %s\n  reference %s\n  real      %s\n  model     %s\n", what,
               Show(base).c_str(), Show(reference).c_str(), Show(real).c_str(), Show(model).c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Text text = fuzz::TextFromBytes(data, size);
  const std::size_t lineBreak = text.find(u'\n');
  const Text base = lineBreak == Text::npos ? Text(u"http://a/b/c/d;p?q") : text.substr(0, lineBreak);
  const Text reference = lineBreak == Text::npos ? text : text.substr(lineBreak + 1);

  RequireSame(ResolveReference(base, reference), reference::Resolve(base, reference), "resolution", base,
              reference);
  // Any text is also a base, and the empty reference takes all of it but
  // its fragment.
  RequireSame(ResolveReference(text, u""), reference::Resolve(text, u""), "resolution of \"\"", text, u"");
  RequireSame(JoinUriReference(SplitUriReference(text)), text, "split and join", text, u"");
  RequireSame(RemoveDotSegments(text), reference::RemoveDotSegments(text), "RemoveDotSegments", u"", text);
  return 0;
}
