// The --json description of one form block.
#pragma once

#include "forms/block_verdict.hpp"
#include "forms/form_notes.hpp"
#include "io/json_writer.hpp"
#include "pelmet/html_form.hpp"

namespace pelmet::tool {

// Writes the form's properties right after the FindHTMLForm call that found
// block `index` (and any filling), with its query and the request SetQuery
// prepares (none for a block not accepted, whose reason is given instead),
// as one object with its keys in alphabetical order; `notes` are the
// block's notes (FindFormNotes).
void WriteFormJson(JsonWriter& json, int index, const BlockVerdict& verdict, HTMLForm& form,
                   const FormNotes& notes);

}  // namespace pelmet::tool
