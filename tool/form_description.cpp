#include "form_description.hpp"

#include "form_json.hpp"
#include "form_request.hpp"
#include "form_text.hpp"

namespace pelmet::tool {

std::string FormDescriber::Describe(int index, bool accepted, HTMLForm& form) {
  if (format_ == OutputFormat::Json) {
    json_.Clear();
    WriteFormJson(json_, index, accepted, form);
    return std::string(json_.Written());
  }
  readable_.str({});
  PrintForm(readable_, index, accepted, form);
  PrintRequest(readable_, PrepareRequest(form));
  return std::move(readable_).str();
}

}  // namespace pelmet::tool
