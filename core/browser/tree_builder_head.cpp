// The insertion modes before the body ("initial" to "after head"), the
// "text" mode of raw text and RCDATA elements, and those after the body and
// around a frameset.
#include "browser/doctype_mode.hpp"
#include "browser/tree_builder.hpp"
#include "text/ascii.hpp"

namespace pelmet::browser {

// Splits the leading white space off text_ and returns it, leaving the rest in text_: for "  \nab"
// it returns "  \n" and leaves "ab". Both are views into the same characters.
TextView TreeBuilder::TakeSpace() {
  std::size_t length = 0;
  while (length < text_.size() && IsHtmlSpace(text_[length])) ++length;
  const TextView space = text_.substr(0, length);
  text_.remove_prefix(length);
  return space;
}

// Leading white space is dropped; any other token, or text left after it, sets quirks mode and is
// run again in the before-html mode.
bool TreeBuilder::InitialMode() {
  switch (token_.kind) {
    case TokenKind::Characters:
      TakeSpace();
      if (text_.empty()) return true;
      break;
    case TokenKind::Comment:
      InsertComment({Document::kRoot, kNoNode});
      return true;
    case TokenKind::Doctype: {
      // The doctype node and its identifiers are stored only when everything is kept, but the
      // document mode is set from it in every case.
      if (keep_ == Keep::Everything) {
        const NodeIndex doctype = NewNode(NodeKind::DocumentType);
        nodes_[doctype].name = document_.NameNumber(token_.name, Tag::Other);
        nodes_[doctype].position = token_.position;
        InsertAt({Document::kRoot, kNoNode}, doctype);
        // A missing public or system identifier is stored as empty.
        document_.SetDoctypeIds(token_.publicId.value_or(Text()), token_.systemId.value_or(Text()));
      }
      document_.SetMode(ModeOfDoctype(token_));
      mode_ = Mode::BeforeHtml;
      return true;
    }
    default:
      break;
  }
  document_.SetMode(DocumentMode::Quirks);
  mode_ = Mode::BeforeHtml;
  return false;
}

// Only an html start tag gives the root element the token's attributes; any other token, or
// non-space text left over, first creates a bare html element and is run again in before-head
// mode.
bool TreeBuilder::BeforeHtmlMode() {
  switch (token_.kind) {
    case TokenKind::Doctype:
      return true;
    case TokenKind::Comment:
      InsertComment({Document::kRoot, kNoNode});
      return true;
    case TokenKind::Characters:
      TakeSpace();
      if (text_.empty()) return true;
      break;
    case TokenKind::StartTag:
      if (tag_ == Tag::Html) {
        const NodeIndex html = CreateFromToken(Namespace::Html, Document::kRoot);
        InsertAt({Document::kRoot, kNoNode}, html);
        PushElement(html);
        mode_ = Mode::BeforeHead;
        return true;
      }
      break;
    case TokenKind::EndTag:
      // End tags other than head, body, html and br are ignored; those four make the implied html
      // element.
      if (tag_ != Tag::Head && tag_ != Tag::Body && tag_ != Tag::Html && tag_ != Tag::Br) return true;
      break;
    default:
      break;
  }
  // Both name numbers of the implied element are the html tag's own enum value.
  const auto name = static_cast<std::uint32_t>(Tag::Html);
  const NodeIndex html =
      CreateElement(Namespace::Html, Tag::Html, name, name, {}, token_.position, Document::kRoot);
  InsertAt({Document::kRoot, kNoNode}, html);
  PushElement(html);
  mode_ = Mode::BeforeHead;
  return false;
}

bool TreeBuilder::BeforeHeadMode() {
  switch (token_.kind) {
    case TokenKind::Characters:
      TakeSpace();
      if (text_.empty()) return true;
      break;
    case TokenKind::Comment:
      InsertComment(AppropriatePlace());
      return true;
    case TokenKind::Doctype:
      return true;
    case TokenKind::StartTag:
      // An html start tag goes to the body rules, which merge its attributes into the root.
      if (tag_ == Tag::Html) return InBodyMode();
      if (tag_ == Tag::Head) {
        // head_ is kept so that after-head mode can reopen the head for late metadata.
        head_ = InsertElementFromToken();
        mode_ = Mode::InHead;
        return true;
      }
      break;
    case TokenKind::EndTag:
      if (tag_ != Tag::Head && tag_ != Tag::Body && tag_ != Tag::Html && tag_ != Tag::Br) return true;
      break;
    default:
      break;
  }
  // Any other token makes an empty head and is run again in head mode.
  head_ = InsertHtmlElement(Tag::Head);
  mode_ = Mode::InHead;
  return false;
}

bool TreeBuilder::InHeadMode() {
  switch (token_.kind) {
    case TokenKind::Characters:
      // Leading white space becomes text inside the head; the rest of the text closes the head and
      // is run again.
      if (const TextView space = TakeSpace(); !space.empty()) InsertText(space);
      if (text_.empty()) return true;
      break;
    case TokenKind::Comment:
      InsertComment(AppropriatePlace());
      return true;
    case TokenKind::Doctype:
      return true;
    case TokenKind::StartTag:
      switch (tag_) {
        case Tag::Html:
          return InBodyMode();
        case Tag::Base: case Tag::Basefont: case Tag::Bgsound: case Tag::Link: case Tag::Meta:
          InsertElementFromToken();
          PopCurrent();
          return true;
        case Tag::Title:
          GenericText(ContentModel::Rcdata);
          return true;
        case Tag::Noframes: case Tag::Style:
          GenericText(ContentModel::Rawtext);
          return true;
        case Tag::Noscript:
          // Scripting is disabled: noscript content in the head is markup.
          InsertElementFromToken();
          mode_ = Mode::InHeadNoscript;
          return true;
        case Tag::Script:
          // Never run: its text is kept as the element's content only.
          GenericText(ContentModel::ScriptData);
          return true;
        case Tag::Template:
          // The marker keeps reconstruction from reaching formatting elements outside the
          // template, and the pushed mode lets end of file and the mode reset find it.
          InsertElementFromToken();
          formatting_.PushMarker();
          framesetOk_ = false;
          mode_ = Mode::InTemplate;
          templateModes_.push_back(Mode::InTemplate);
          return true;
        case Tag::Head:
          return true;
        default:
          break;
      }
      break;
    case TokenKind::EndTag:
      switch (tag_) {
        case Tag::Head:
          PopCurrent();
          mode_ = Mode::AfterHead;
          return true;
        case Tag::Body: case Tag::Html: case Tag::Br:
          break;
        case Tag::Template:
          // With no template open the tag is ignored; otherwise everything above the template
          // closes, the template is popped, formatting is cleared to its marker and its mode is
          // dropped before the insertion mode is reset.
          if (!TemplateOnStack()) return true;
          GenerateImpliedEndTagsThoroughly();
          PopUntilHtml(Tag::Template);
          formatting_.ClearToLastMarker();
          templateModes_.pop_back();
          ResetInsertionMode();
          return true;
        default:
          return true;
      }
      break;
    default:
      break;
  }
  // Anything else closes the head and is run again in after-head mode.
  PopCurrent();
  mode_ = Mode::AfterHead;
  return false;
}

// Comments and some start tags go to the head rules; end tags other than noscript and br, and head
// or noscript start tags, are ignored; anything else closes the noscript and is run again in head
// mode.
bool TreeBuilder::InHeadNoscriptMode() {
  switch (token_.kind) {
    case TokenKind::Doctype:
      return true;
    case TokenKind::Characters:
      if (const TextView space = TakeSpace(); !space.empty()) InsertText(space);
      if (text_.empty()) return true;
      break;
    case TokenKind::Comment:
      return InHeadMode();
    case TokenKind::StartTag:
      switch (tag_) {
        case Tag::Html:
          return InBodyMode();
        case Tag::Basefont: case Tag::Bgsound: case Tag::Link: case Tag::Meta: case Tag::Noframes: case Tag::Style:
          return InHeadMode();
        case Tag::Head: case Tag::Noscript:
          return true;
        default:
          break;
      }
      break;
    case TokenKind::EndTag:
      if (tag_ == Tag::Noscript) {
        PopCurrent();
        mode_ = Mode::InHead;
        return true;
      }
      if (tag_ != Tag::Br) return true;
      break;
    default:
      break;
  }
  PopCurrent();
  mode_ = Mode::InHead;
  return false;
}

bool TreeBuilder::AfterHeadMode() {
  switch (token_.kind) {
    case TokenKind::Characters:
      if (const TextView space = TakeSpace(); !space.empty()) InsertText(space);
      if (text_.empty()) return true;
      break;
    case TokenKind::Comment:
      InsertComment(AppropriatePlace());
      return true;
    case TokenKind::Doctype:
      return true;
    case TokenKind::StartTag:
      switch (tag_) {
        case Tag::Html:
          return InBodyMode();
        case Tag::Body:
          InsertElementFromToken();
          // An explicit body start tag clears the frameset flag; the implied body made below
          // leaves it as it was, so a frameset can still replace that body.
          framesetOk_ = false;
          mode_ = Mode::InBody;
          return true;
        case Tag::Frameset:
          InsertElementFromToken();
          mode_ = Mode::InFrameset;
          return true;
        case Tag::Base: case Tag::Basefont: case Tag::Bgsound: case Tag::Link: case Tag::Meta: case Tag::Noframes:
        case Tag::Script: case Tag::Style: case Tag::Template: case Tag::Title: {
          // The head element is opened again for the token, then taken out
          // of the stack wherever it now is.
          PushElement(head_);
          InHeadMode();
          // The result of the head rules is not used; the token counts as handled here.
          RemoveFromStack(head_);
          return true;
        }
        case Tag::Head:
          return true;
        default:
          break;
      }
      break;
    case TokenKind::EndTag:
      if (tag_ == Tag::Template) return InHeadMode();
      if (tag_ != Tag::Body && tag_ != Tag::Html && tag_ != Tag::Br) return true;
      break;
    default:
      break;
  }
  // Any other token opens an implied body and runs again in body mode.
  InsertHtmlElement(Tag::Body);
  mode_ = Mode::InBody;
  return false;
}

// Entered with originalMode_ saved by whoever switched to it, since both end of file and any end
// tag return to that mode.
bool TreeBuilder::TextMode() {
  switch (token_.kind) {
    case TokenKind::Characters:
      InsertText(text_);
      return true;
    case TokenKind::EndOfFile:
      // At end of file the open element is closed and the end of file runs again in the saved
      // mode.
      PopCurrent();
      mode_ = originalMode_;
      return false;
    case TokenKind::EndTag:
      // A script end tag would run the script: scripting is disabled.
      PopCurrent();
      mode_ = originalMode_;
      return true;
    default:
      return true;
  }
}

bool TreeBuilder::AfterBodyMode() {
  switch (token_.kind) {
    case TokenKind::Characters: {
      // White space goes to the body rules by narrowing text_ to it for the call and restoring the
      // rest afterwards; other text sends parsing back to body mode. For " x" the space goes into
      // the body and the x follows it there.
      const TextView space = TakeSpace();
      if (!space.empty()) {
        const TextView rest = text_;
        text_ = space;
        InBodyMode();
        text_ = rest;
      }
      if (text_.empty()) return true;
      break;
    }
    case TokenKind::Comment:
      // Comments after the body go into the html element at the bottom of the stack, not into the
      // document.
      InsertComment({open_.NodeAt(open_.Bottom()), kNoNode});
      return true;
    case TokenKind::Doctype:
      return true;
    case TokenKind::StartTag:
      if (tag_ == Tag::Html) return InBodyMode();
      break;
    case TokenKind::EndTag:
      if (tag_ == Tag::Html) {
        mode_ = Mode::AfterAfterBody;
        return true;
      }
      break;
    case TokenKind::EndOfFile:
      StopParsing();
      return true;
  }
  // Anything else reopens body mode and runs again there.
  mode_ = Mode::InBody;
  return false;
}

bool TreeBuilder::InFramesetMode() {
  switch (token_.kind) {
    case TokenKind::Characters: {
      // Only the white space among the characters is kept.
      Text space;
      for (const char16_t c : text_)
        if (IsHtmlSpace(c)) space += c;
      if (!space.empty()) InsertText(space);
      return true;
    }
    case TokenKind::Comment:
      InsertComment(AppropriatePlace());
      return true;
    case TokenKind::Doctype:
      return true;
    case TokenKind::StartTag:
      switch (tag_) {
        case Tag::Html:
          return InBodyMode();
        case Tag::Frameset:
          InsertElementFromToken();
          return true;
        case Tag::Frame:
          InsertElementFromToken();
          PopCurrent();
          return true;
        case Tag::Noframes:
          return InHeadMode();
        default:
          return true;
      }
    case TokenKind::EndTag:
      // The root element is never popped: an end frameset with only html open is ignored. After
      // the pop, a frameset no longer inside another one moves to after-frameset mode.
      if (tag_ == Tag::Frameset && open_.Top() != open_.Bottom()) {
        PopCurrent();
        if (!CurrentIs(Tag::Frameset)) mode_ = Mode::AfterFrameset;
      }
      return true;
    case TokenKind::EndOfFile:
      StopParsing();
      return true;
  }
  return true;
}

// As in the frameset mode, only the white space of a text token is kept, so "a b" inserts just the
// space; other start tags and end tags besides html are ignored.
bool TreeBuilder::AfterFramesetMode() {
  switch (token_.kind) {
    case TokenKind::Characters: {
      Text space;
      for (const char16_t c : text_)
        if (IsHtmlSpace(c)) space += c;
      if (!space.empty()) InsertText(space);
      return true;
    }
    case TokenKind::Comment:
      InsertComment(AppropriatePlace());
      return true;
    case TokenKind::StartTag:
      if (tag_ == Tag::Html) return InBodyMode();
      if (tag_ == Tag::Noframes) return InHeadMode();
      return true;
    case TokenKind::EndTag:
      if (tag_ == Tag::Html) mode_ = Mode::AfterAfterFrameset;
      return true;
    case TokenKind::EndOfFile:
      StopParsing();
      return true;
    default:
      return true;
  }
}

// Comments go to the document itself; doctypes and white space go to the body rules, and anything
// else sends parsing back into body mode.
bool TreeBuilder::AfterAfterBodyMode() {
  switch (token_.kind) {
    case TokenKind::Comment:
      InsertComment({Document::kRoot, kNoNode});
      return true;
    case TokenKind::Doctype:
      return InBodyMode();
    case TokenKind::Characters: {
      const TextView space = TakeSpace();
      if (!space.empty()) {
        const TextView rest = text_;
        text_ = space;
        InBodyMode();
        text_ = rest;
      }
      if (text_.empty()) return true;
      break;
    }
    case TokenKind::StartTag:
      if (tag_ == Tag::Html) return InBodyMode();
      break;
    case TokenKind::EndOfFile:
      StopParsing();
      return true;
    default:
      break;
  }
  mode_ = Mode::InBody;
  return false;
}

// Unlike after-after-body, text that is not white space and unknown tags do not reopen the body;
// they are ignored.
bool TreeBuilder::AfterAfterFramesetMode() {
  switch (token_.kind) {
    case TokenKind::Comment:
      InsertComment({Document::kRoot, kNoNode});
      return true;
    case TokenKind::Doctype:
      return InBodyMode();
    case TokenKind::Characters: {
      const TextView space = TakeSpace();
      if (!space.empty()) {
        const TextView rest = text_;
        text_ = space;
        InBodyMode();
        text_ = rest;
      }
      // Characters other than white space are ignored.
      return true;
    }
    case TokenKind::StartTag:
      if (tag_ == Tag::Html) return InBodyMode();
      if (tag_ == Tag::Noframes) return InHeadMode();
      return true;
    case TokenKind::EndOfFile:
      StopParsing();
      return true;
    default:
      return true;
  }
}

}  // namespace pelmet::browser
