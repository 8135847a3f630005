// The insertion modes of tables ("in table" to "in cell", with the text
// that is foster-parented out of them) and of template contents.
#include "browser/tree_builder.hpp"
#include "text/ascii.hpp"

namespace pelmet::browser {
namespace {

constexpr std::initializer_list<Tag> kTableContext = {Tag::Table, Tag::Template, Tag::Html};
constexpr std::initializer_list<Tag> kTableBodyContext = {Tag::Tbody, Tag::Tfoot, Tag::Thead, Tag::Template, Tag::Html};
constexpr std::initializer_list<Tag> kRowContext = {Tag::Tr, Tag::Template, Tag::Html};
constexpr std::initializer_list<Tag> kTableSections = {Tag::Tbody, Tag::Thead, Tag::Tfoot};

bool IsHiddenInput(const std::vector<Attribute>& attributes) noexcept {
  for (const Attribute& attribute : attributes)
    if (attribute.name == u"type") return EqualsLowerAscii(attribute.value, "hidden");
  return false;
}

}  // namespace

void TreeBuilder::ClearStackBackTo(std::initializer_list<Tag> tags) {
  while (!CurrentIsAny(tags)) PopCurrent();
}

// Returns true when the token is used up and false when it must be handled again under the `mode_`
// just set. The Col, Td/Th/Tr, nested-table and InTableText branches return false for that reason.
// Tokens that no case claims reach the foster-parenting tail below.
bool TreeBuilder::InTableMode() {
  switch (token_.kind) {
    case TokenKind::Characters:
      // Text met directly in table structure is collected in InTableText, which restores
      // `originalMode_` afterwards. Returning false hands this same token to that mode. Text under
      // any other current node takes the foster-parented body path.
      if (CurrentIsAny({Tag::Table, Tag::Tbody, Tag::Template, Tag::Tfoot, Tag::Thead, Tag::Tr})) {
        pendingTableText_.clear();
        pendingTableTextHasOther_ = false;
        originalMode_ = mode_;
        mode_ = Mode::InTableText;
        return false;
      }
      break;
    case TokenKind::Comment:
      InsertComment(AppropriatePlace());
      return true;
    case TokenKind::Doctype:
      return true;
    case TokenKind::StartTag:
      switch (tag_) {
        case Tag::Caption:
          // The marker keeps formatting elements opened inside the caption from leaking out;
          // closeCaption in InCaptionMode clears back to it.
          ClearStackBackTo(kTableContext);
          formatting_.PushMarker();
          InsertElementFromToken();
          mode_ = Mode::InCaption;
          return true;
        case Tag::Colgroup:
          ClearStackBackTo(kTableContext);
          InsertElementFromToken();
          mode_ = Mode::InColumnGroup;
          return true;
        case Tag::Col:
          ClearStackBackTo(kTableContext);
          // A bare col gets an implied colgroup, and the col is handled again in column-group
          // mode.
          InsertHtmlElement(Tag::Colgroup);
          mode_ = Mode::InColumnGroup;
          return false;
        case Tag::Tbody: case Tag::Tfoot: case Tag::Thead:
          ClearStackBackTo(kTableContext);
          InsertElementFromToken();
          mode_ = Mode::InTableBody;
          return true;
        case Tag::Td: case Tag::Th: case Tag::Tr:
          ClearStackBackTo(kTableContext);
          // A cell or row straight in a table gets an implied tbody, and the token is handled
          // again in table-body mode.
          InsertHtmlElement(Tag::Tbody);
          mode_ = Mode::InTableBody;
          return false;
        case Tag::Table:
          // A table start inside a table closes the open one and is handled again, so
          // `<table><table>` yields two sibling tables. With no table in table scope it is
          // ignored.
          if (!InTableScope(Tag::Table)) return true;
          PopUntilHtml(Tag::Table);
          ResetInsertionMode();
          return false;
        case Tag::Style: case Tag::Script: case Tag::Template:
          return InHeadMode();
        case Tag::Input:
          // Only hidden inputs stay as void children of the table; any other input takes the
          // foster-parented body path below.
          if (!IsHiddenInput(token_.attributes)) break;
          InsertElementFromToken();
          PopCurrent();
          return true;
        case Tag::Form:
          // Ignored inside template contents or when `form_` is already set; otherwise the form is
          // recorded in `form_` and popped at once, so it stays empty.
          if (TemplateOnStack() || form_ != kNoNode) return true;
          form_ = InsertElementFromToken();
          PopCurrent();
          return true;
        default:
          break;
      }
      break;
    case TokenKind::EndTag:
      switch (tag_) {
        case Tag::Table:
          if (!InTableScope(Tag::Table)) return true;
          PopUntilHtml(Tag::Table);
          ResetInsertionMode();
          return true;
        // Stray end tags of these kinds are dropped.
        case Tag::Body: case Tag::Caption: case Tag::Col: case Tag::Colgroup: case Tag::Html: case Tag::Tbody:
        case Tag::Td: case Tag::Tfoot: case Tag::Th: case Tag::Thead: case Tag::Tr:
          return true;
        case Tag::Template:
          return InHeadMode();
        default:
          break;
      }
      break;
    case TokenKind::EndOfFile:
      return InBodyMode();
  }
  // Anything else goes by the body's rules, with what they insert moved out
  // of the table (foster parenting).
  fosterParenting_ = true;
  // The flag covers this one call only, so later tokens are inserted normally.
  const bool done = InBodyMode();
  fosterParenting_ = false;
  return done;
}

// Collects character tokens, dropping NUL characters, and notes whether any non-space character
// was seen. The first other token flushes the run and is handled again in `originalMode_`. For
// example, `<table> x </table>` gathers " x ", which is foster-parented as one run when the end
// tag arrives.
bool TreeBuilder::InTableTextMode() {
  if (token_.kind == TokenKind::Characters) {
    for (const char16_t c : text_) {
      if (c == u'\0') continue;
      pendingTableText_ += c;
      if (!IsHtmlSpace(c)) pendingTableTextHasOther_ = true;
    }
    // Emptying `text_` marks the whole token as used.
    text_ = {};
    return true;
  }
  FlushPendingTableText();
  mode_ = originalMode_;
  return false;
}

// Text that is only spaces goes in place. Any other character sends the whole run out of the
// table, spaces included. `pendingTableTextHasOther_` is reset by InTableMode before collection
// starts, not here.
void TreeBuilder::FlushPendingTableText() {
  if (pendingTableText_.empty()) return;
  if (pendingTableTextHasOther_) {
    // As "anything else" in a table: the body's rules, foster-parented.
    fosterParenting_ = true;
    ReconstructFormattingElements();
    InsertText(pendingTableText_);
    framesetOk_ = false;
    fosterParenting_ = false;
  } else {
    InsertText(pendingTableText_);
  }
  pendingTableText_.clear();
}

// closeCaption pops up through the caption and clears the formatting list back to the marker
// pushed when the caption opened.
bool TreeBuilder::InCaptionMode() {
  const auto closeCaption = [&] {
    GenerateImpliedEndTags();
    PopUntilHtml(Tag::Caption);
    formatting_.ClearToLastMarker();
    mode_ = Mode::InTable;
  };
  if (token_.kind == TokenKind::EndTag) {
    switch (tag_) {
      case Tag::Caption:
        if (!InTableScope(Tag::Caption)) return true;
        closeCaption();
        return true;
      case Tag::Table:
        // The caption is closed, and the table end tag is handled again in table mode, which
        // closes the table.
        if (!InTableScope(Tag::Caption)) return true;
        closeCaption();
        return false;
      case Tag::Body: case Tag::Col: case Tag::Colgroup: case Tag::Html: case Tag::Tbody: case Tag::Td:
      case Tag::Tfoot: case Tag::Th: case Tag::Thead: case Tag::Tr:
        return true;
      default:
        break;
    }
  } else if (token_.kind == TokenKind::StartTag) {
    switch (tag_) {
      case Tag::Caption: case Tag::Col: case Tag::Colgroup: case Tag::Tbody: case Tag::Td: case Tag::Tfoot:
      case Tag::Th: case Tag::Thead: case Tag::Tr:
        // Table-structure start tags close the caption and are handled again in table mode;
        // without a caption in table scope they are ignored.
        if (!InTableScope(Tag::Caption)) return true;
        closeCaption();
        return false;
      default:
        break;
    }
  }
  return InBodyMode();
}

bool TreeBuilder::InColumnGroupMode() {
  switch (token_.kind) {
    case TokenKind::Characters:
      // Leading spaces stay in the column group. Any remainder, e.g. the "x" of " x", closes the
      // colgroup and is handled again in table mode.
      if (const TextView space = TakeSpace(); !space.empty()) InsertText(space);
      if (text_.empty()) return true;
      break;
    case TokenKind::Comment:
      InsertComment(AppropriatePlace());
      return true;
    case TokenKind::Doctype:
      return true;
    case TokenKind::StartTag:
      if (tag_ == Tag::Html) return InBodyMode();
      if (tag_ == Tag::Col) {
        InsertElementFromToken();
        PopCurrent();
        return true;
      }
      if (tag_ == Tag::Template) return InHeadMode();
      break;
    case TokenKind::EndTag:
      if (tag_ == Tag::Colgroup) {
        // Ignored when the current node is not a colgroup, as in template contents.
        if (!CurrentIs(Tag::Colgroup)) return true;
        PopCurrent();
        mode_ = Mode::InTable;
        return true;
      }
      if (tag_ == Tag::Col) return true;
      if (tag_ == Tag::Template) return InHeadMode();
      break;
    case TokenKind::EndOfFile:
      return InBodyMode();
  }
  // When the current node is not a colgroup, the token is dropped; clearing `text_` discards the
  // rest of a character token.
  if (!CurrentIs(Tag::Colgroup)) {
    text_ = {};
    return true;
  }
  PopCurrent();
  mode_ = Mode::InTable;
  return false;
}

bool TreeBuilder::InTableBodyMode() {
  if (token_.kind == TokenKind::StartTag) {
    switch (tag_) {
      case Tag::Tr:
        // Stops at a table section, template or html, so a `tr` lands directly in the section.
        ClearStackBackTo(kTableBodyContext);
        InsertElementFromToken();
        mode_ = Mode::InRow;
        return true;
      case Tag::Th: case Tag::Td:
        ClearStackBackTo(kTableBodyContext);
        // A cell without a row gets an implied tr, and the cell is handled again in row mode.
        InsertHtmlElement(Tag::Tr);
        mode_ = Mode::InRow;
        return false;
      case Tag::Caption: case Tag::Col: case Tag::Colgroup: case Tag::Tbody: case Tag::Tfoot: case Tag::Thead:
        // Any open section in table scope is closed, and the token is handled again in table mode.
        if (!InTableScope(kTableSections)) return true;
        ClearStackBackTo(kTableBodyContext);
        PopCurrent();
        mode_ = Mode::InTable;
        return false;
      default:
        break;
    }
  } else if (token_.kind == TokenKind::EndTag) {
    switch (tag_) {
      case Tag::Tbody: case Tag::Tfoot: case Tag::Thead:
        // The end tag has to match the section itself, not just any section.
        if (!InTableScope(tag_)) return true;
        ClearStackBackTo(kTableBodyContext);
        PopCurrent();
        mode_ = Mode::InTable;
        return true;
      case Tag::Table:
        if (!InTableScope(kTableSections)) return true;
        ClearStackBackTo(kTableBodyContext);
        PopCurrent();
        mode_ = Mode::InTable;
        return false;
      case Tag::Body: case Tag::Caption: case Tag::Col: case Tag::Colgroup: case Tag::Html: case Tag::Td:
      case Tag::Th: case Tag::Tr:
        return true;
      default:
        break;
    }
  }
  // Everything else goes by the table rules, including their foster parenting.
  return InTableMode();
}

bool TreeBuilder::InRowMode() {
  // closeRow runs only after a tr is found in table scope, so the node popped after clearing is
  // that row.
  const auto closeRow = [&] {
    ClearStackBackTo(kRowContext);
    PopCurrent();
    mode_ = Mode::InTableBody;
  };
  if (token_.kind == TokenKind::StartTag) {
    switch (tag_) {
      case Tag::Th: case Tag::Td:
        ClearStackBackTo(kRowContext);
        InsertElementFromToken();
        mode_ = Mode::InCell;
        // Cleared back to by CloseCell or by a td/th end tag, so formatting inside one cell stays
        // out of the next.
        formatting_.PushMarker();
        return true;
      case Tag::Caption: case Tag::Col: case Tag::Colgroup: case Tag::Tbody: case Tag::Tfoot: case Tag::Thead:
      case Tag::Tr:
        if (!InTableScope(Tag::Tr)) return true;
        closeRow();
        return false;
      default:
        break;
    }
  } else if (token_.kind == TokenKind::EndTag) {
    switch (tag_) {
      case Tag::Tr:
        if (!InTableScope(Tag::Tr)) return true;
        closeRow();
        return true;
      case Tag::Table:
        if (!InTableScope(Tag::Tr)) return true;
        closeRow();
        return false;
      case Tag::Tbody: case Tag::Tfoot: case Tag::Thead:
        // Both the section and a row must be in scope. The row closes here, and the token is
        // handled again in table-body mode, which closes the section.
        if (!InTableScope(tag_) || !InTableScope(Tag::Tr)) return true;
        closeRow();
        return false;
      case Tag::Body: case Tag::Caption: case Tag::Col: case Tag::Colgroup: case Tag::Html: case Tag::Td:
      case Tag::Th:
        return true;
      default:
        break;
    }
  }
  return InTableMode();
}

// Closes whichever of td or th is open, unlike the end-tag case in InCellMode, which needs the
// matching tag.
void TreeBuilder::CloseCell() {
  GenerateImpliedEndTags();
  PopUntilHtml({Tag::Td, Tag::Th});
  formatting_.ClearToLastMarker();
  mode_ = Mode::InRow;
}

bool TreeBuilder::InCellMode() {
  if (token_.kind == TokenKind::EndTag) {
    switch (tag_) {
      case Tag::Td: case Tag::Th:
        if (!InTableScope(tag_)) return true;
        GenerateImpliedEndTags();
        PopUntilHtml(tag_);
        formatting_.ClearToLastMarker();
        mode_ = Mode::InRow;
        return true;
      case Tag::Body: case Tag::Caption: case Tag::Col: case Tag::Colgroup: case Tag::Html:
        return true;
      case Tag::Table: case Tag::Tbody: case Tag::Tfoot: case Tag::Thead: case Tag::Tr:
        // The named element must be in table scope. For `<td>x</tr>`, the cell closes and `</tr>`
        // is handled again in row mode, which closes the row.
        if (!InTableScope(tag_)) return true;
        CloseCell();
        return false;
      default:
        break;
    }
  } else if (token_.kind == TokenKind::StartTag) {
    switch (tag_) {
      case Tag::Caption: case Tag::Col: case Tag::Colgroup: case Tag::Tbody: case Tag::Td: case Tag::Tfoot:
      case Tag::Th: case Tag::Thead: case Tag::Tr:
        // These start tags end the cell only when a td or th is in table scope; they are then
        // handled again in row mode.
        if (!InTableScope({Tag::Td, Tag::Th})) return true;
        CloseCell();
        return false;
      default:
        break;
    }
  }
  return InBodyMode();
}

bool TreeBuilder::InTemplateMode() {
  // Replaces the top entry of `templateModes_`, so that stack must not be empty here. It returns
  // false so the token is handled again in the chosen mode.
  const auto switchTo = [&](Mode mode) {
    templateModes_.back() = mode;
    mode_ = mode;
    return false;
  };
  switch (token_.kind) {
    case TokenKind::Characters: case TokenKind::Comment: case TokenKind::Doctype:
      return InBodyMode();
    case TokenKind::StartTag:
      switch (tag_) {
        case Tag::Base: case Tag::Basefont: case Tag::Bgsound: case Tag::Link: case Tag::Meta: case Tag::Noframes:
        case Tag::Script: case Tag::Style: case Tag::Template: case Tag::Title:
          return InHeadMode();
        case Tag::Caption: case Tag::Colgroup: case Tag::Tbody: case Tag::Tfoot: case Tag::Thead:
          return switchTo(Mode::InTable);
        case Tag::Col:
          return switchTo(Mode::InColumnGroup);
        case Tag::Tr:
          return switchTo(Mode::InTableBody);
        case Tag::Td: case Tag::Th:
          return switchTo(Mode::InRow);
        default:
          // Any other start tag makes the template contents body content.
          return switchTo(Mode::InBody);
      }
    case TokenKind::EndTag:
      if (tag_ == Tag::Template) return InHeadMode();
      return true;
    case TokenKind::EndOfFile:
      // At end of input with a template open, the template is closed, its mode entry popped and
      // the mode reset. The same end-of-file token is then handled again, so nested templates
      // close one by one.
      if (!TemplateOnStack()) {
        StopParsing();
        return true;
      }
      PopUntilHtml(Tag::Template);
      formatting_.ClearToLastMarker();
      templateModes_.pop_back();
      ResetInsertionMode();
      return false;
  }
  return true;
}

}  // namespace pelmet::browser
