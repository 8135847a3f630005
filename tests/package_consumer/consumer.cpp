// Finds the form of a small page with the installed core and prints its
// name, its control count and its query, one to a line (ASCII only).
#include <pelmet/pelmet.hpp>

#include <iostream>
#include <string>

namespace {

std::string Ascii(const pelmet::Text& text) { return std::string(text.begin(), text.end()); }

}  // namespace

int main() {
  const pelmet::Text page =
      u"<p>before</p><form name=\"search\" action=\"/find\">"
      u"<input type=\"text\" name=\"q\" value=\"two words\">"
      u"<input type=\"hidden\" name=\"page\" value=\"2\"></form>";
  const pelmet::Ref<pelmet::HTMLForm> form = pelmet::MakeRef<pelmet::HTMLForm>();
  if (!pelmet::IsTrue(form->FindHTMLForm(page))) {
    std::cerr << "no form found\n";
    return 1;
  }
  std::cout << Ascii(form->Name()) << '\n'
            << form->FormElements()->Count() << '\n'
            << Ascii(form->Query()) << '\n';
  return 0;
}
