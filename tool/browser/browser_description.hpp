// A form read by browser rules, described in either output format: its
// attributes, its controls with their values, and the request a browser
// sends for it.
#pragma once

#include <string>
#include <string_view>

#include "pelmet/browser_forms.hpp"
#include "output/form_description.hpp"

namespace pelmet::tool {

struct BrowserFormContext {
  const BrowserPage* page;
  TextView pageUrl;          // absolute, or empty for a page file without --base
  const Charset* encoding;   // the page's
};

// One form (numbered from 1) and the request `submission` makes;
// `submitterText` says how its submitter was chosen, or why nothing is sent
// when `sends` is false.
std::string DescribeBrowserForm(OutputFormat format, const BrowserFormContext& context, std::size_t number,
                                const BrowserForm& form, bool sends, const BrowserSubmission& submission,
                                std::string_view submitterText);

}  // namespace pelmet::tool
