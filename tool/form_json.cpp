#include "form_json.hpp"

#include "form_request.hpp"
#include "pelmet/opt_val.hpp"
#include "utf8.hpp"

namespace pelmet::tool {

namespace {

nlohmann::json OptionsToJson(Collection& options) {
  auto list = nlohmann::json::array();
  options.ForEach([&](const Ref<Object>& item) {
    if (const auto* option = dynamic_cast<const OptVal*>(item.get())) {
      list.push_back({{"selected", IsTrue(option->Selected())},
                      {"value", EncodeUtf8(option->Value())},
                      {"text", EncodeUtf8(option->Text())}});
    }
  });
  return list;
}

nlohmann::json ElementsToJson(Collection& elements) {
  auto list = nlohmann::json::array();
  elements.ForEach([&](const Ref<Object>& item) {
    auto* element = dynamic_cast<HTMLFormElement*>(item.get());
    if (!element) return;
    list.push_back({{"type", EncodeUtf8(element->ElementType())},
                    {"name", EncodeUtf8(element->Name())},
                    {"value", EncodeUtf8(element->Value())},
                    {"maxlength", element->Maxlength()},
                    {"checked", IsTrue(element->Checked())},
                    {"multiple", IsTrue(element->Multiple())},
                    {"options", OptionsToJson(*element->Options())}});
  });
  return list;
}

}  // namespace

nlohmann::json FormToJson(int index, bool accepted, HTMLForm& form) {
  const PreparedRequest request = PrepareRequest(form);
  return {{"index", index},
          {"accepted", accepted},
          {"raw", EncodeUtf8(form.RawFormData())},
          {"name", EncodeUtf8(form.Name())},
          {"method", EncodeUtf8(form.Method())},
          {"action", EncodeUtf8(form.Action())},
          {"elements", ElementsToJson(*form.FormElements())},
          {"query", request.query ? nlohmann::json(EncodeUtf8(*request.query)) : nlohmann::json(nullptr)},
          {"request", RequestToJson(request)}};
}

}  // namespace pelmet::tool
