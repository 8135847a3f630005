// What scanning a form block gives: plain values, no objects. The form
// object (model/html_form.cpp) turns them into its fields, elements and
// options. The rules are in docs/scanning.md.
//
// The texts of controls and options are views into the block that was
// read (attribute values and option texts are never changed on the way),
// so they stay valid exactly as long as that text does.
#pragma once

#include <cstdint>
#include <vector>

#include "pelmet/element_kind.hpp"
#include "pelmet/form_block.hpp"
#include "pelmet/text.hpp"

namespace pelmet::scan {

// One option of a selection list, or one button of a radio group.
struct ParsedOption {
  VBool selected = kFalse;
  TextView value;
  TextView text;
};

// One control, with the fields its tag sets; the others keep these values.
struct ParsedControl {
  ElementKind kind = ElementKind::Other;  // Other: no ElementType word
  TextView name;
  TextView value;
  std::int32_t maxlength = 0;
  VBool checked = kFalse;
  VBool multiple = kFalse;
  std::vector<ParsedOption> options;
};

struct ParsedForm {
  // Accepted, or why not. Only an accepted form's body is read for controls;
  // the form tag is read unless the block has none that counts.
  BlockAcceptance verdict = BlockAcceptance::NoFormTag;
  TextView name;
  Text method;  // upper case
  TextView action;
  std::vector<ParsedControl> controls;  // in the order they are completed
};

// Reads a block that FindFormBlock found: its form tag and, when the form
// is accepted, the controls of its body.
ParsedForm ParseForm(TextView block);

// The controls of a form body: the text between the form tag's ">" and
// "</FORM>".
std::vector<ParsedControl> ParseFormElements(TextView body);

}  // namespace pelmet::scan
