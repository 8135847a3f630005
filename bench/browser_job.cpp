// The browser rules' job on a page file, as a whole process for
// bench/compare: read and decode the page as the tool does, read its forms
// as a browser does (ReadBrowserPage), prepare each form's request for its
// default submission (its default button, or none) and print one line per
// form: the method and URL, and a POST's body.
//
//   pelmet_browser_job PAGE...
#include <cstdio>
#include <string>

#include "mapped_file.hpp"
#include "page_reading.hpp"
#include "utf8.hpp"
#include "pelmet/browser_forms.hpp"
#include "pelmet/charset_labels.hpp"

namespace {

using namespace pelmet;

bool RunPage(const char* name, std::string& out) {
  std::FILE* file = std::fopen(name, "rb");
  if (!file) {
    std::perror(name);
    return false;
  }
  Text text;
  {
    const tool::MappedFile mapped(file);
    text = mapped.IsMapped() ? tool::DecodePage(mapped.Bytes()) : tool::ReadPageText(file, 0);
  }
  std::fclose(file);
  const BrowserPage page = ReadBrowserPage(text);
  const Charset& utf8 = *CharsetByLabel("utf-8");
  const Text pageUrl = u"http://example.test/page.html";
  for (const BrowserForm& form : page.forms) {
    BrowserSubmission submission;
    submission.submitter = form.DefaultButton();
    const BrowserRequest request =
        PrepareBrowserRequest(page, form, submission, pageUrl, utf8, "----WebKitFormBoundaryAAAAAAAAAAAAAAAA");
    out += request.method;
    out += ' ';
    out += tool::EncodeUtf8(request.url);
    for (const BodyPiece& piece : request.body) {
      out += ' ';
      out += piece.bytes;
    }
    out += '\n';
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out;
  for (int i = 1; i < argc; ++i)
    if (!RunPage(argv[i], out)) return 1;
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
