// A form found in page text, with the state that walks on to the next form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "pelmet/code_page.hpp"
#include "pelmet/collection.hpp"
#include "pelmet/html_form_element.hpp"
#include "pelmet/http_control.hpp"
#include "pelmet/object.hpp"
#include "pelmet/text.hpp"

namespace pelmet {

// Where a form block lies in page text: from the "<" of its "<FORM" to the
// ">" that ends it, both included.
struct FormBlockSpan {
  std::size_t first;
  std::size_t last;
};

// The block FindHTMLForm finds when its search starts at `from`, or nothing
// when no block is left. A walk goes on from the block's `last`. Finding
// blocks needs nothing from reading them, so a caller may find them all
// first and read them (ReadFormBlock) in any order, each on its own object.
std::optional<FormBlockSpan> FindFormBlock(TextView page, std::size_t from) noexcept;

class HTMLForm : public Object {
 public:
  const Text& Action() const noexcept { return action_; }
  void PutAction(TextView value) { action_ = value; }

  const Text& Method() const noexcept { return method_; }
  void PutMethod(TextView value) { method_ = value; }

  // Built afresh from FormElements on every read; a put changes nothing.
  Text Query();
  void PutQuery(TextView) noexcept {}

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
  void PutRawFormData(TextView) noexcept {}

  // Writes URL (and for POST httpheader) into the control. Never throws:
  // any failure gives False, and what was written before it stays written.
  VBool SetQuery(HttpControl* httpCtl) noexcept;
  // SetQuery that also hands back the query it built, so that a caller who
  // wants both reads pays for one build. `builtQuery` receives it as soon as
  // it is built, whatever happens on the control after; it stays as it was
  // when the query cannot be built.
  VBool SetQuery(HttpControl* httpCtl, std::optional<Text>& builtQuery) noexcept;

  // The code page of the URL encoder's escapes; UTF-8 unless set.
  const CodePage& GetCodePage() const noexcept { return codePage_ ? *codePage_ : Utf8(); }
  void SetCodePage(const CodePage& codePage) noexcept { codePage_ = &codePage; }

 private:
  VBool ParseForm();
  VBool ParseFormTag();
  void ParseFormElements(TextView body);
  Text BuildQuery();

  Text rawFormData_;
  Text name_;
  Text method_;
  Text action_;
  Ref<Collection> formElements_;
  Text pageText_;
  std::int32_t pagePos_ = 0;
  const CodePage* codePage_ = nullptr;  // UTF-8
};

}  // namespace pelmet
