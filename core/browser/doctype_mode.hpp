// The document mode a DOCTYPE token sets (the HTML standard's "initial"
// insertion mode): quirks, limited quirks or no quirks. Tree construction
// reads it once: a table start tag closes an open p element except in
// quirks mode.
#pragma once

#include "browser/document.hpp"
#include "browser/html_tokenizer.hpp"

namespace pelmet::browser {

DocumentMode ModeOfDoctype(const Token& doctype) noexcept;

}  // namespace pelmet::browser
