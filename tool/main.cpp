// pelmet: reads the forms of a page file and prints them, readable or as JSON.
#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "form_json.hpp"
#include "form_text.hpp"
#include "pelmet/pelmet.hpp"
#include "utf8.hpp"

namespace {

struct Options {
  std::string file;
  bool json = false;
};

// The whole file, or standard input for "-". Throws std::runtime_error.
std::string ReadPage(const std::string& file) {
  if (file == "-") {
    std::ostringstream buffer;
    buffer << std::cin.rdbuf();
    return buffer.str();
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file + ": " + std::strerror(errno));
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("cannot read " + file);
  return bytes;
}

// Walks every form block of the page with one form object.
template <class OnBlock>
void WalkForms(const pelmet::Text& page, OnBlock&& onBlock) {
  auto form = pelmet::MakeRef<pelmet::HTMLForm>();
  bool accepted = pelmet::IsTrue(form->FindHTMLForm(page));
  for (int index = 1; accepted || !form->RawFormData().empty(); ++index) {
    onBlock(index, accepted, *form);
    accepted = pelmet::IsTrue(form->FindHTMLForm());
  }
}

int Run(const Options& options) {
  std::string bytes;
  try {
    bytes = ReadPage(options.file);
  } catch (const std::exception& error) {
    std::cerr << "pelmet: " << error.what() << '\n';
    return 2;
  }
  const pelmet::Text page = pelmet::tool::DecodeUtf8(bytes);
  if (options.json) {
    auto forms = nlohmann::json::array();
    WalkForms(page, [&](int index, bool accepted, pelmet::HTMLForm& form) {
      forms.push_back(pelmet::tool::FormToJson(index, accepted, form));
    });
    std::cout << nlohmann::json{{"forms", std::move(forms)}}.dump(2) << '\n';
  } else {
    int found = 0;
    WalkForms(page, [&](int index, bool accepted, pelmet::HTMLForm& form) {
      if (index > 1) std::cout << '\n';
      pelmet::tool::PrintForm(std::cout, index, accepted, form);
      found = index;
    });
    if (found == 0) std::cout << "No forms found.\n";
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Reads the HTML forms of a page and prepares their submission."};
  app.set_version_flag("--version", std::string("pelmet ") + PELMET_VERSION);
  Options options;
  app.add_option("FILE", options.file, "Page file to read as UTF-8, or - for standard input")
      ->required();
  app.add_flag("--json", options.json, "Print one JSON document describing every form block");
  CLI11_PARSE(app, argc, argv);
  return Run(options);
}
