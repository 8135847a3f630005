#include "form_description.hpp"

#include "form_json.hpp"
#include "form_request.hpp"
#include "form_text.hpp"

namespace pelmet::tool {

std::string_view FormDescriber::Describe(int index, bool accepted, HTMLForm& form) {
  if (format_ == OutputFormat::Json) {
    json_.Clear();
    WriteFormJson(json_, index, accepted, form);
    return json_.Written();
  }
  readable_.str({});
  PrintForm(readable_, index, accepted, form);
  PrintRequest(readable_, PrepareFormRequest(form));
  readableText_ = std::move(readable_).str();
  return readableText_;
}

}  // namespace pelmet::tool
