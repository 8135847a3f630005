#include "output/form_json.hpp"

#include "output/form_request.hpp"
#include "pelmet/opt_val.hpp"

namespace pelmet::tool {

namespace {

void WriteTextOrNull(JsonWriter& json, const std::optional<Text>& text) {
  if (text) {
    json.String(*text);
  } else {
    json.Null();
  }
}

void WriteOptions(JsonWriter& json, HTMLFormElement& element) {
  json.BeginArray();
  if (element.HasOptions()) element.Options()->ForEach([&](const Ref<Object>& item) {
    const auto* option = ExactCast<OptVal>(item.get());
    if (!option) return;
    json.BeginObject();
    json.Key("selected"), json.Bool(IsTrue(option->Selected()));
    json.Key("text"), json.String(option->Text());
    json.Key("value"), json.String(option->Value());
    json.EndObject();
  });
  json.EndArray();
}

void WriteElements(JsonWriter& json, Collection& elements) {
  json.BeginArray();
  elements.ForEach([&](const Ref<Object>& item) {
    auto* element = ExactCast<HTMLFormElement>(item.get());
    if (!element) return;
    json.BeginObject();
    json.Key("checked"), json.Bool(IsTrue(element->Checked()));
    json.Key("maxlength"), json.Int(element->Maxlength());
    json.Key("multiple"), json.Bool(IsTrue(element->Multiple()));
    json.Key("name"), json.String(element->Name());
    json.Key("options"), WriteOptions(json, *element);
    json.Key("type"), json.String(element->ElementType());
    json.Key("value"), json.String(element->Value());
    json.EndObject();
  });
  json.EndArray();
}

void WriteNotes(JsonWriter& json, const FormNotes& notes) {
  json.BeginArray();
  for (std::size_t i = 0; i < notes.size(); ++i) {
    const FormNotes::Note note = notes[i];
    json.BeginObject();
    json.Key("code"), json.String(Text(note.code, note.code + std::char_traits<char>::length(note.code)));
    json.Key("element"), json.String(note.element);
    json.Key("text"), json.String(note.text);
    json.EndObject();
  }
  json.EndArray();
}

}  // namespace

void WriteFormJson(JsonWriter& json, int index, const BlockVerdict& verdict, HTMLForm& form,
                   const FormNotes& notes) {
  const PreparedRequest request = PrepareFormRequest(form, verdict.Accepted());
  json.BeginObject();
  json.Key("accepted"), json.Bool(verdict.Accepted());
  json.Key("action"), json.String(form.Action());
  json.Key("elements"), WriteElements(json, *form.FormElements());
  json.Key("index"), json.Int(index);
  json.Key("method"), json.String(form.Method());
  json.Key("name"), json.String(form.Name());
  json.Key("notes"), WriteNotes(json, notes);
  json.Key("query"), WriteTextOrNull(json, request.query);
  json.Key("raw"), json.String(form.RawFormData());
  if (const char16_t* reason = ReasonCode(verdict.kind)) {
    json.Key("reason"), json.String(reason);
  } else {
    json.Key("reason"), json.Null();
  }
  json.Key("request");
  json.BeginObject();
  json.Key("header"), WriteTextOrNull(json, request.header);
  json.Key("url"), WriteTextOrNull(json, request.url);
  json.EndObject();
  json.EndObject();
}

}  // namespace pelmet::tool
