// pelmet: reads the forms of a page file and prints them, readable or as JSON.
#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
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

// Reads what is left of `in` in large blocks: the whole file in one go
// when its size is known. Throws std::runtime_error.
std::string ReadAll(std::FILE* in, const std::string& file) {
  std::string bytes;
  std::size_t block = 1 << 16;
  std::error_code error;
  if (const auto size = std::filesystem::file_size(file, error); !error && size > 0)
    block = static_cast<std::size_t>(size) + 1;  // one more to see the end
  for (;;) {
    const std::size_t had = bytes.size();
    bytes.resize(had + block);
    const std::size_t got = std::fread(bytes.data() + had, 1, block, in);
    bytes.resize(had + got);
    if (got < block) break;
    block = bytes.size();  // grows geometrically when the size was not known
  }
  if (std::ferror(in)) throw std::runtime_error("cannot read " + file + ": " + std::strerror(errno));
  return bytes;
}

// The whole file, or standard input for "-". Throws std::runtime_error.
std::string ReadPage(const std::string& file) {
  if (file == "-") return ReadAll(stdin, file);
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"), std::fclose);
  if (!in) throw std::runtime_error("cannot read " + file + ": " + std::strerror(errno));
  return ReadAll(in.get(), file);
}

// Walks every form block of the page with one form object, which takes the
// page over.
template <class OnBlock>
void WalkForms(pelmet::Text page, OnBlock&& onBlock) {
  auto form = pelmet::MakeRef<pelmet::HTMLForm>();
  bool accepted = pelmet::IsTrue(form->FindHTMLFormTakingText(std::move(page)));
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
  pelmet::Text page = pelmet::tool::DecodeUtf8(bytes);
  std::string().swap(bytes);  // the page is held once, as UTF-16, from here on
  if (options.json) {
    pelmet::tool::JsonWriter json(std::cout);
    json.BeginObject();
    json.Key("forms");
    json.BeginArray();
    WalkForms(std::move(page), [&](int index, bool accepted, pelmet::HTMLForm& form) {
      pelmet::tool::WriteFormJson(json, index, accepted, form);
    });
    json.EndArray();
    json.EndObject();
    json.EndDocument();
  } else {
    int found = 0;
    WalkForms(std::move(page), [&](int index, bool accepted, pelmet::HTMLForm& form) {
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
