#include "output/form_description.hpp"

#include "output/form_json.hpp"
#include "output/form_request.hpp"
#include "output/form_text.hpp"

namespace pelmet::tool {

std::string_view FormDescriber::Describe(int index, const BlockVerdict& verdict, HTMLForm& form) {
  // Notes on what the block says, not on what a fill made of it; a block
  // not accepted has no controls to note.
  notes_.Clear();
  if (verdict.Accepted()) FindFormNotes(form.RawFormData(), notes_);
  const FormNotes& notes = notes_;
  if (format_ == OutputFormat::Json) {
    json_.Clear();
    WriteFormJson(json_, index, verdict, form, notes);
    return json_.Written();
  }
  readable_.str({});
  PrintForm(readable_, index, verdict, form);
  PrintNotes(readable_, notes);
  // A block not accepted gets no request: its heading says why.
  if (verdict.Accepted()) PrintRequest(readable_, PrepareFormRequest(form, true));
  readableText_ = std::move(readable_).str();
  return readableText_;
}

}  // namespace pelmet::tool
