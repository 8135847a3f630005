/*
 * Frames one page's form descriptions in each output layout: readable text with blank lines
 * between forms, one JSON document per page, or one JSON line per form. A PageOutput is made for
 * each page and used in order: Begin, Form once for each description, then End. forms_ is the only
 * state that changes; it counts forms so that separators and the empty-page line come out right.
 * JsonLines writes nothing in Begin or End, because each of its lines is a whole object.
 */
#include "output/page_output.hpp"

#include "io/json_writer.hpp"
#include "io/utf8.hpp"
#include "output/encoding_heading.hpp"
#include "output/readable_text.hpp"

namespace pelmet::tool {

namespace {

// UTF-8 text as a JSON string.
std::string JsonString(std::string_view text) {
  JsonWriter json;
  json.String(DecodeUtf8(text));
  return std::string(json.Written());
}

// "codepage", and "encoding" with its name and source, then a comma.
void AppendEncodingJson(std::string& out, const PageEncoding& encoding, unsigned codePage) {
  out += "\"codepage\":" + std::to_string(codePage);
  out += ",\"encoding\":{\"name\":" + JsonString(encoding.charset->name);
  // The trailing comma lets Begin write "forms" straight after.
  out += ",\"source\":" + JsonString(SourceCode(encoding.source)) + "},";
}

void AppendUnclosedJson(std::string& out, std::optional<std::size_t> unclosedLine) {
  out += ",\"unclosed_form_tag\":";
  // The key is present in every JSON document, with null when no form tag was left unclosed.
  out += unclosedLine ? "{\"line\":" + std::to_string(*unclosedLine) + '}' : std::string("null");
}

}  // namespace

void PageOutput::AppendRulesJson(std::string& out) const {
  if (!rules_.empty()) out += ",\"rules\":" + JsonString(rules_);
}

PageOutput::PageOutput(OutputLayout layout, std::string_view name, std::string_view rules,
                       std::string_view recordMembers)
    : layout_(layout), rules_(rules), recordMembers_(recordMembers) {
  // The name is formatted once here: as a JSON string for the layouts that repeat it, and as a
  // quoted readable string for ReadableEach's heading; the other layouts never show it.
  switch (layout) {
    case OutputLayout::JsonEach:
    case OutputLayout::JsonLines:
      name_ = JsonString(name);
      break;
    case OutputLayout::ReadableEach:
      name_ = Quoted(DecodeUtf8(name));
      break;
    default:
      break;
  }
}

void PageOutput::Begin(std::string& out, const PageEncoding& encoding, unsigned codePage) const {
  switch (layout_) {
    case OutputLayout::Readable:
    case OutputLayout::ReadableEach:
      if (layout_ == OutputLayout::ReadableEach) out += "Page " + name_ + '\n';
      // An empty heading adds neither text nor the blank line after it.
      if (const std::string heading = EncodingHeading(encoding, codePage); !heading.empty()) out += heading + "\n\n";
      break;
    case OutputLayout::Json:
    case OutputLayout::JsonEach:
      out += '{';
      AppendEncodingJson(out, encoding, codePage);
      out += "\"forms\":[";
      break;
    default:
      break;
  }
}

void PageOutput::Form(std::string& out, std::string_view description) {
  switch (layout_) {
    case OutputLayout::Readable:
    case OutputLayout::ReadableEach:
      if (forms_ > 0) out += '\n';  // a blank line between forms
      out += description;
      break;
    case OutputLayout::Json:  // a form to a line
      // Json: each form starts on its own line, and the comma ends the line before it.
      out += forms_ > 0 ? ",\n" : "\n";
      out += description;
      break;
    case OutputLayout::JsonEach:
      if (forms_ > 0) out += ',';
      out += description;
      break;
    case OutputLayout::JsonLines:  // the form's object, with "page" (and "rules") first
      out += "{\"page\":";
      out += name_;
      out += recordMembers_;
      AppendRulesJson(out);
      // The description is taken to be a JSON object: its opening brace is dropped and its members
      // follow the page's. A two-character description, {}, adds no comma, so the line reads
      // {"page":...} with only the page's members.
      if (description.size() > 2) out += ',';
      out += description.substr(1);
      out += '\n';
      break;
  }
  ++forms_;
}

void PageOutput::End(std::string& out, std::optional<std::size_t> unclosedLine, bool chosen) const {
  switch (layout_) {
    case OutputLayout::Readable:
    case OutputLayout::ReadableEach:
      // When a form tag was left unclosed and every block was described, that message replaces "No
      // forms found.", after a blank line when forms came before it.
      if (unclosedLine && !chosen) {
        if (forms_ > 0) out += '\n';
        out += "A form tag was found on line " + std::to_string(*unclosedLine) + ", but no closing FORM tag after it.\n";
      } else if (forms_ == 0) {
        out += "No forms found.\n";
      }
      break;
    case OutputLayout::Json:
      if (forms_ > 0) out += '\n';
      out += ']';
      AppendRulesJson(out);
      AppendUnclosedJson(out, unclosedLine);
      out += "}\n";
      break;
    case OutputLayout::JsonEach:
      out += "],\"page\":";
      out += name_;
      AppendRulesJson(out);
      AppendUnclosedJson(out, unclosedLine);
      out += "}\n";
      break;
    case OutputLayout::JsonLines:
      break;
  }
}

}  // namespace pelmet::tool
