// A form found in page text, with the state that walks on to the next form.
#pragma once

#include <cstddef>
#include <optional>

#include "pelmet/code_page.hpp"
#include "pelmet/collection.hpp"
#include "pelmet/form_block.hpp"
#include "pelmet/html_form_element.hpp"
#include "pelmet/http_control.hpp"
#include "pelmet/object.hpp"
#include "pelmet/text.hpp"

namespace pelmet {

// The fields of the current form come from scanning its block (core/scan),
// its query and request from submission (core/submit); this class only
// holds them. Every member is defined in model/html_form.cpp.
class HTMLForm : public Object {
 public:
  const Text& Action() const noexcept { return action_; }
  void PutAction(TextView value) { action_ = value; }

  const Text& Method() const noexcept { return method_; }
  void PutMethod(TextView value) { method_ = value; }

  // Built afresh from FormElements on every read.
  Text Query();

  const Text& Name() const noexcept { return name_; }
  void PutName(TextView value) { name_ = value; }

  // Never null: an unset field gets a new empty collection on first read.
  const Ref<Collection>& FormElements();
  void PutFormElements(Ref<Collection> value) noexcept { formElements_ = std::move(value); }

  // Finds the next form block: in newData when given (a new walk), else
  // further on in the page text given before. True when a block was found
  // and accepted; False with RawFormData empty when no block is left.
  VBool FindHTMLForm(std::optional<TextView> newData = std::nullopt);
  // Reads `block`, one that FindFormBlock found, as FindHTMLForm reads the
  // block it finds: RawFormData, Name, Method, Action and FormElements are
  // the block's, and the result is FindHTMLForm's. The walk through the
  // page text given before is left where it was.
  VBool ReadFormBlock(TextView block);

  const Text& RawFormData() const noexcept { return rawFormData_; }

  // Writes the request PrepareRequest prepares into the control: URL, and
  // for POST then httpheader. Never throws: any failure gives False, and
  // what was written before it stays written.
  VBool SetQuery(HttpControl* httpCtl) noexcept;

  // The code page of the URL encoder's escapes; UTF-8 unless set.
  const CodePage& GetCodePage() const noexcept { return codePage_ ? *codePage_ : Utf8(); }
  void SetCodePage(const CodePage& codePage) noexcept { codePage_ = &codePage; }

 private:
  Text rawFormData_;
  Text name_;
  Text method_;
  Text action_;
  Ref<Collection> formElements_;
  // The walk: the page given last, and where the search for the next block
  // starts in it (0-based; the ">" that ended the last block).
  Text pageText_;
  std::size_t searchFrom_ = 0;
  const CodePage* codePage_ = nullptr;  // UTF-8
};

}  // namespace pelmet
