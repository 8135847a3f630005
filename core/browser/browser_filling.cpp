/*
 * Applies browser rules to a BrowserForm's controls: listing its submit buttons and finding one by
 * name and optional value, checking a control so that a checked named radio button unchecks the
 * form's other radio buttons of that name, selecting an option so that a list without multiple
 * keeps one selected, telling which controls send their own value, and naming a MIME type from a
 * file name's extension. The functions share no state; each reads or changes only what it is
 * passed.
 */
#include "pelmet/browser_filling.hpp"

namespace pelmet {

// The pointers point into form.controls and stay valid only while that vector is not reallocated.
std::vector<const BrowserControl*> SubmitButtons(const BrowserForm& form) {
  std::vector<const BrowserControl*> buttons;
  for (const BrowserControl& control : form.controls)
    if (control.IsSubmitButton()) buttons.push_back(&control);
  return buttons;
}

// The first button in control order wins; with no value given, a button of that name matches
// whatever its value.
const BrowserControl* FindSubmitButton(const BrowserForm& form, TextView name, const std::optional<Text>& value) {
  for (const BrowserControl* button : SubmitButtons(form))
    if (button->name == name && (!value || button->value == *value)) return button;
  return nullptr;
}

void SetCheckedness(BrowserForm& form, BrowserControl& control, bool checked) {
  const bool radio = control.tag == u"input" && control.type == u"radio";
  // Unchecking, or checking an unnamed radio button, clears no others; otherwise every radio input
  // of the same name in the form is cleared, this one included, before it is set.
  if (radio && checked && !control.name.empty())
    for (BrowserControl& other : form.controls)
      if (other.tag == u"input" && other.type == u"radio" && other.name == control.name) other.checked = false;
  control.checked = checked;
}

void SetSelectedness(BrowserControl& list, BrowserOption& option, bool selected) {
  // Without multiple, selecting first clears every option of the list, then sets this one;
  // deselecting touches this option alone.
  if (selected && !list.multiple)
    for (BrowserOption& other : list.options) other.selected = false;
  option.selected = selected;
}

bool SendsOwnValue(const BrowserControl& control) noexcept {
  if (control.tag == u"textarea") return true;
  if (control.tag != u"input") return false;
  // Any other input type, an empty or unknown one included, counts as sending its own value.
  static constexpr std::u16string_view kNot[] = {u"checkbox", u"radio", u"file", u"submit", u"image", u"reset", u"button"};
  for (const std::u16string_view type : kNot)
    if (control.type == type) return false;
  return true;
}

std::string TypeOfFileName(std::string_view fileName) {
  static constexpr struct {
    std::string_view extension;
    std::string_view type;
  } kTypes[] = {
      {".txt", "text/plain"},       {".html", "text/html"},      {".htm", "text/html"},    {".css", "text/css"},
      {".csv", "text/csv"},         {".xml", "text/xml"},        {".json", "application/json"},
      {".pdf", "application/pdf"},  {".zip", "application/zip"}, {".gz", "application/gzip"},
      {".png", "image/png"},        {".jpg", "image/jpeg"},      {".jpeg", "image/jpeg"}, {".gif", "image/gif"},
      {".svg", "image/svg+xml"},    {".webp", "image/webp"},
  };
  // As std::filesystem::path::extension: from the last dot, unless the name starts there.
  const std::size_t dot = fileName.rfind('.');
  // For example "archive.tar.gz" gives ".gz" and so application/gzip; ".bashrc" starts at its dot
  // and "readme" has none, so both give "".
  if (dot == std::string_view::npos || dot == 0 || fileName == "..") return "";
  std::string extension(fileName.substr(dot));
  // Only A-Z is lowered, so "PHOTO.JPG" matches ".jpg".
  for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  for (const auto& known : kTypes)
    if (extension == known.extension) return std::string(known.type);
  return "";
}

}  // namespace pelmet
