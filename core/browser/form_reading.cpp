// A page's forms and controls read from its document tree, as a browser
// sets them up when it parses the page.
#include <algorithm>
#include <unordered_map>

#include "browser/form_reading.hpp"
#include "browser/input_values.hpp"
#include "pelmet/browser_forms.hpp"
#include "text/ascii.hpp"

namespace pelmet {

using browser::Document;
using browser::kNoNode;
using browser::Namespace;
using browser::Node;
using browser::NodeIndex;
using browser::NodeKind;
using browser::Tag;

namespace {

std::optional<TextView> Attribute(const Document& document, const Node& node, TextView name) noexcept {
  return document.AttributeValue(node, name);
}

bool HasAttribute(const Document& document, const Node& node, TextView name) noexcept {
  return document.AttributeValue(node, name).has_value();
}

std::optional<Text> OptionalAttribute(const Document& document, const Node& node, TextView name) {
  const std::optional<TextView> value = Attribute(document, node, name);
  return value ? std::optional<Text>(*value) : std::nullopt;
}

Text AttributeOr(const Document& document, const Node& node, TextView name, TextView otherwise = {}) {
  return Text(Attribute(document, node, name).value_or(otherwise));
}

bool IsSubmittable(const Node& node) noexcept {
  return node.Is(Tag::Input) || node.Is(Tag::Button) || node.Is(Tag::Select) || node.Is(Tag::Textarea);
}

// The data of the Text nodes under `node`, in tree order, but those inside
// script elements (an option's text). Most options hold one Text node or
// none, which are read without a walk.
Text DescendantText(const Document& document, NodeIndex node) {
  const Node& parent = document[node];
  if (parent.firstChild == kNoNode) return {};
  if (parent.firstChild == parent.lastChild && document[parent.firstChild].kind == NodeKind::Text)
    return document.Data(document[parent.firstChild]);
  Text text;
  std::vector<NodeIndex> pending;
  for (NodeIndex child = parent.lastChild; child != kNoNode; child = document[child].previousSibling)
    pending.push_back(child);
  while (!pending.empty()) {
    const Node& current = document[pending.back()];
    pending.pop_back();
    if (current.kind == NodeKind::Text) {
      text += document.Data(current);
    } else if (current.kind == NodeKind::Element && current.tag != Tag::Script) {
      for (NodeIndex child = current.lastChild; child != kNoNode; child = document[child].previousSibling)
        pending.push_back(child);
    }
  }
  return text;
}

Text ChildText(const Document& document, NodeIndex node) {
  Text text;
  for (NodeIndex child = document[node].firstChild; child != kNoNode; child = document[child].nextSibling)
    if (document[child].kind == NodeKind::Text) text += document.Data(document[child]);
  return text;
}

Text StrippedAndCollapsed(Text text) {
  // Most texts are already stripped and collapsed: they are handed back as they are.
  const TextView trimmed = TrimHtmlSpace(text);
  bool collapsed = trimmed.size() == text.size();
  for (std::size_t i = 0; collapsed && i < trimmed.size(); ++i)
    collapsed = !IsHtmlSpace(trimmed[i]) || (trimmed[i] == u' ' && !IsHtmlSpace(trimmed[i + 1]));
  if (collapsed) return text;
  Text out;
  bool space = false;
  for (const char16_t c : trimmed) {
    if (IsHtmlSpace(c)) {
      space = true;
      continue;
    }
    if (space) out += u' ';
    space = false;
    out += c;
  }
  return out;
}

// The rules for parsing non-negative integers: leading white space, digits.
std::optional<unsigned> NonNegativeInteger(std::optional<TextView> text) {
  if (!text) return std::nullopt;
  const TextView digits = TrimHtmlSpace(*text);
  std::size_t i = digits.starts_with(u'+') ? 1 : 0;
  if (i >= digits.size() || digits[i] < u'0' || digits[i] > u'9') return std::nullopt;
  unsigned long long value = 0;
  for (; i < digits.size() && digits[i] >= u'0' && digits[i] <= u'9'; ++i)
    value = std::min<unsigned long long>(value * 10 + (digits[i] - u'0'), 1ULL << 32);
  return static_cast<unsigned>(std::min<unsigned long long>(value, 0xFFFFFFFFu));
}

BrowserOption ReadOption(const Document& document, NodeIndex option, bool inDisabledGroup) {
  const Node& node = document[option];
  std::optional<TextView> value, label;
  bool selected = false, disabled = false;
  for (const browser::AttributeView attribute : document.Attributes(node)) {
    if (attribute.name == u"value") {
      if (!value) value = attribute.value;
    } else if (attribute.name == u"label") {
      if (!label) label = attribute.value;
    } else if (attribute.name == u"selected") {
      selected = true;
    } else if (attribute.name == u"disabled") {
      disabled = true;
    }
  }
  BrowserOption read;
  // Its text is read only when an attribute does not stand in for it.
  const Text text = value && label ? Text() : StrippedAndCollapsed(DescendantText(document, option));
  read.value = value ? Text(*value) : text;
  read.label = label ? Text(*label) : text;
  read.selected = selected;
  read.disabled = inDisabledGroup || disabled;
  return read;
}

// A select's list of options (the option elements under it, but those of a
// select or datalist inside it, and what an option holds), with the
// selectedness a browser gives them: of a single list only the last selected
// stays so, and one shown a line at a time with none selected selects its
// first enabled option. The options are found first, so that the list is
// made at its size.
std::vector<BrowserOption> ReadOptions(const Document& document, NodeIndex select, bool multiple) {
  std::vector<NodeIndex> found;
  std::vector<NodeIndex> pending;
  for (NodeIndex child = document[select].lastChild; child != kNoNode; child = document[child].previousSibling)
    pending.push_back(child);
  while (!pending.empty()) {
    const NodeIndex index = pending.back();
    pending.pop_back();
    const Node& node = document[index];
    if (node.Is(Tag::Option)) {
      found.push_back(index);
      continue;
    }
    if (node.kind != NodeKind::Element || node.Is(Tag::Select) || node.Is(Tag::Datalist)) continue;
    for (NodeIndex child = node.lastChild; child != kNoNode; child = document[child].previousSibling)
      pending.push_back(child);
  }
  std::vector<BrowserOption> options;
  options.reserve(found.size());
  for (const NodeIndex index : found) {
    // An option is disabled by the optgroup it is the child of.
    const Node& parent = document[document[index].parent];
    const bool inDisabledGroup = parent.Is(Tag::Optgroup) && HasAttribute(document, parent, u"disabled");
    options.push_back(ReadOption(document, index, inDisabledGroup));
  }
  if (multiple) return options;
  const auto last = std::find_if(options.rbegin(), options.rend(), [](const BrowserOption& o) { return o.selected; });
  for (auto it = options.rbegin(); it != options.rend(); ++it)
    if (it != last) it->selected = false;
  const unsigned displaySize = NonNegativeInteger(Attribute(document, document[select], u"size")).value_or(0);
  if (last == options.rend() && displaySize <= 1) {
    const auto enabled = std::find_if(options.begin(), options.end(), [](const BrowserOption& o) { return !o.disabled; });
    if (enabled != options.end()) enabled->selected = true;
  }
  return options;
}

// Right to left when its dir attribute says so, or says "auto" and the
// first strongly directional character of its value is Hebrew or Arabic.
// (A direction inherited from ancestors is not looked for.)
bool IsRightToLeft(std::optional<TextView> dir, TextView value) {
  if (!dir) return false;
  if (EqualsLowerAscii(*dir, "rtl")) return true;
  if (!EqualsLowerAscii(*dir, "auto")) return false;
  for (const char16_t c : value) {
    if ((c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF)) return true;
    if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= 0x00C0 && c < 0x0590)) return false;
  }
  return false;
}

// Whether a button is its select's button: the first button child of a
// select, which shows the select's list when pressed.
bool IsSelectButton(const Document& document, NodeIndex button) {
  const Node& node = document[button];
  if (node.parent == kNoNode || !document[node.parent].Is(Tag::Select)) return false;
  for (NodeIndex before = node.previousSibling; before != kNoNode; before = document[before].previousSibling)
    if (document[before].Is(Tag::Button)) return false;
  return true;
}

// The attributes of a control that its reading looks at, found in one pass
// over its attributes (the first of a name, as AttributeValue finds it).
struct ControlAttributes {
  std::optional<TextView> name, id, type, value, min, max, step, dirName, dir, formAction, formMethod, formEnctype;
  bool multiple = false;
  bool checked = false;
  bool disabled = false;

  ControlAttributes(const Document& document, const Node& node) {
    for (const browser::AttributeView attribute : document.Attributes(node)) {
      std::optional<TextView>* slot = Slot(attribute.name);
      if (slot && !*slot) *slot = attribute.value;
    }
  }

 private:
  std::optional<TextView>* Slot(TextView attribute) noexcept {
    switch (attribute.size()) {
      case 2: return attribute == u"id" ? &id : nullptr;
      case 3:
        if (attribute == u"min") return &min;
        if (attribute == u"max") return &max;
        if (attribute == u"dir") return &dir;
        return nullptr;
      case 4:
        if (attribute == u"name") return &name;
        if (attribute == u"type") return &type;
        if (attribute == u"step") return &step;
        return nullptr;
      case 5: return attribute == u"value" ? &value : nullptr;
      case 7:
        if (attribute == u"dirname") return &dirName;
        if (attribute == u"checked") checked = true;
        return nullptr;
      case 8:
        if (attribute == u"multiple") multiple = true;
        if (attribute == u"disabled") disabled = true;
        return nullptr;
      case 10:
        if (attribute == u"formaction") return &formAction;
        if (attribute == u"formmethod") return &formMethod;
        return nullptr;
      case 11: return attribute == u"formenctype" ? &formEnctype : nullptr;
      default: return nullptr;
    }
  }
};

std::optional<Text> Copied(std::optional<TextView> value) {
  return value ? std::optional<Text>(*value) : std::nullopt;
}

BrowserControl ReadControl(const Document& document, NodeIndex index, const ControlAttributes& attributes) {
  const Node& node = document[index];
  BrowserControl control;
  control.tag = Text(document.Name(node));
  control.name = Text(attributes.name.value_or(TextView()));
  control.id = Text(attributes.id.value_or(TextView()));
  control.position = node.position;
  control.dirName = Copied(attributes.dirName);
  control.multiple = attributes.multiple;
  if (node.tag == Tag::Input) {
    control.type = browser::InputType(Copied(attributes.type));
    browser::InputAttributes input;
    input.value = Copied(attributes.value);
    // Only a range reads its bounds and step.
    if (control.type == u"range") {
      input.min = Copied(attributes.min);
      input.max = Copied(attributes.max);
      input.step = Copied(attributes.step);
    }
    input.multiple = attributes.multiple;
    control.value = browser::SanitizedInputValue(control.type, input);
    // A submit button without a value sends the label it shows.
    if (control.type == u"submit" && !attributes.value) control.value = u"Submit";
    if (control.type == u"checkbox" || control.type == u"radio") {
      control.checked = attributes.checked;
      if (!attributes.value) control.value = u"on";
    }
  } else if (node.tag == Tag::Button) {
    control.isSelectButton = IsSelectButton(document, index);
    const TextView type = attributes.type.value_or(u"submit");
    control.type = EqualsLowerAscii(type, "reset") ? u"reset" : EqualsLowerAscii(type, "button") ? u"button" : u"submit";
    control.value = Text(attributes.value.value_or(TextView()));
  } else if (node.tag == Tag::Select) {
    control.type = attributes.multiple ? u"select-multiple" : u"select-one";
    control.options = ReadOptions(document, index, attributes.multiple);
  } else {
    control.type = u"textarea";
    control.value = ChildText(document, index);
  }
  control.rightToLeft = IsRightToLeft(attributes.dir, control.value);
  if (control.IsSubmitButton()) {
    control.formAction = Copied(attributes.formAction);
    control.formMethod = Copied(attributes.formMethod);
    control.formEnctype = Copied(attributes.formEnctype);
  }
  return control;
}

struct PendingControl {
  NodeIndex node;
  NodeIndex nearestForm;  // the nearest form ancestor, or kNoNode
  bool disabledByFieldset;
  bool inDatalist;
};

// One element on the way down the tree, and what it changed for the
// elements under it.
struct Frame {
  NodeIndex node;
  bool isForm = false;
  bool isDatalist = false;
  bool isDisabledFieldset = false;
  NodeIndex firstLegend = kNoNode;  // of a disabled fieldset
  bool isExemptLegend = false;      // the first legend of a disabled fieldset
};

NodeIndex FirstLegendChild(const Document& document, NodeIndex fieldset) {
  for (NodeIndex child = document[fieldset].firstChild; child != kNoNode; child = document[child].nextSibling)
    if (const Node& node = document[child];
        node.kind == NodeKind::Element && node.ns == Namespace::Html && document.Name(node) == u"legend")
      return child;
  return kNoNode;
}

}  // namespace

bool BrowserControl::IsSubmitButton() const noexcept {
  return (tag == u"input" && (type == u"submit" || type == u"image")) || (tag == u"button" && type == u"submit");
}

bool BrowserControl::BlocksImplicitSubmission() const noexcept {
  static constexpr std::u16string_view kBlocking[] = {u"text", u"search", u"url", u"tel", u"email", u"password",
                                                      u"date", u"month", u"week", u"time", u"datetime-local",
                                                      u"number"};
  return tag == u"input" && std::find(std::begin(kBlocking), std::end(kBlocking), type) != std::end(kBlocking);
}

const BrowserControl* BrowserForm::DefaultButton() const noexcept {
  const auto found = std::find_if(controls.begin(), controls.end(),
                                  [](const BrowserControl& c) { return c.IsSubmitButton() && !c.isSelectButton; });
  return found == controls.end() ? nullptr : &*found;
}

namespace {

BrowserPage ReadFormsOf(const Document& document) {
  BrowserPage read;
  std::unordered_map<NodeIndex, std::size_t> formAt;  // form element -> its place in read.forms
  std::vector<NodeIndex> withId;  // the elements with an id, in tree order
  std::vector<PendingControl> pending;
  std::vector<NodeIndex> formAncestors;
  std::vector<Frame> frames;
  std::size_t datalists = 0;
  std::size_t disablingFieldsets = 0;  // disabled fieldsets above, not counting one whose first legend we are in

  auto enter = [&](NodeIndex index) {
    const Node& node = document[index];
    Frame frame{index};
    if (node.kind == NodeKind::Element) {
      if (const auto id = Attribute(document, node, u"id"); id && !id->empty()) withId.push_back(index);
      // Inside the first legend of a disabled fieldset, that fieldset disables nothing.
      if (!frames.empty() && frames.back().isDisabledFieldset && frames.back().firstLegend == index) {
        frame.isExemptLegend = true;
        --disablingFieldsets;
      }
      if (node.ns == Namespace::Html) {
        if (node.tag == Tag::Form) {
          formAt.emplace(index, read.forms.size());
          BrowserForm form;
          form.id = AttributeOr(document, node, u"id");
          form.name = AttributeOr(document, node, u"name");
          form.action = OptionalAttribute(document, node, u"action");
          form.method = OptionalAttribute(document, node, u"method");
          form.enctype = OptionalAttribute(document, node, u"enctype");
          form.acceptCharset = OptionalAttribute(document, node, u"accept-charset");
          form.position = node.position;
          read.forms.push_back(std::move(form));
          formAncestors.push_back(index);
          frame.isForm = true;
        } else if (node.tag == Tag::Base && !read.baseHref && HasAttribute(document, node, u"href")) {
          read.baseHref = AttributeOr(document, node, u"href");
        } else if (IsSubmittable(node)) {
          pending.push_back({index, formAncestors.empty() ? kNoNode : formAncestors.back(), disablingFieldsets > 0,
                             datalists > 0});
        }
        if (node.tag == Tag::Datalist) {
          ++datalists;
          frame.isDatalist = true;
        }
        if (node.tag == Tag::Fieldset && HasAttribute(document, node, u"disabled")) {
          ++disablingFieldsets;
          frame.isDisabledFieldset = true;
          frame.firstLegend = FirstLegendChild(document, index);
        }
      }
    }
    frames.push_back(frame);
  };
  auto leave = [&]() {
    const Frame& frame = frames.back();
    if (frame.isForm) formAncestors.pop_back();
    if (frame.isDatalist) --datalists;
    if (frame.isDisabledFieldset) --disablingFieldsets;
    if (frame.isExemptLegend) ++disablingFieldsets;
    frames.pop_back();
  };

  // Tree order, without recursion: pages nest deeply.
  for (NodeIndex node = document[Document::kRoot].firstChild; node != kNoNode;) {
    enter(node);
    if (document[node].firstChild != kNoNode) {
      node = document[node].firstChild;
      continue;
    }
    // A leaf: leave it, and every ancestor it is the last child of.
    for (;;) {
      leave();
      if (document[node].nextSibling != kNoNode) {
        node = document[node].nextSibling;
        break;
      }
      node = document[node].parent;
      if (node == Document::kRoot) {
        node = kNoNode;
        break;
      }
    }
  }

  // The first element of each id, by its id (which the document holds):
  // made only when a control names its form.
  std::unordered_map<TextView, NodeIndex> firstWithId;
  const auto elementWithId = [&](TextView id) {
    if (firstWithId.empty())
      for (const NodeIndex element : withId)
        firstWithId.try_emplace(*Attribute(document, document[element], u"id"), element);
    const auto found = firstWithId.find(id);
    return found == firstWithId.end() ? kNoNode : found->second;
  };

  // Each control to its form owner: the form its form attribute names, or
  // the one the parser joined it to, or its nearest form ancestor. Each
  // form's controls are counted first, so that its list is made once.
  constexpr std::size_t kNoForm = static_cast<std::size_t>(-1);
  std::vector<std::size_t> formOf(pending.size(), kNoForm);
  std::vector<std::size_t> controlsOf(read.forms.size(), 0);
  for (std::size_t i = 0; i < pending.size(); ++i) {
    const Node& node = document[pending[i].node];
    NodeIndex owner = kNoNode;
    if (const std::optional<TextView> formId = Attribute(document, node, u"form")) {
      const NodeIndex named = elementWithId(*formId);
      if (named != kNoNode && document[named].Is(Tag::Form)) owner = named;
    } else {
      owner = node.parserForm != kNoNode ? node.parserForm : pending[i].nearestForm;
    }
    const auto form = formAt.find(owner);
    if (form == formAt.end()) continue;
    formOf[i] = form->second;
    ++controlsOf[form->second];
  }
  for (std::size_t form = 0; form < read.forms.size(); ++form) read.forms[form].controls.reserve(controlsOf[form]);
  for (std::size_t i = 0; i < pending.size(); ++i) {
    if (formOf[i] == kNoForm) continue;
    const PendingControl& control = pending[i];
    const ControlAttributes attributes(document, document[control.node]);
    BrowserControl& readControl =
        read.forms[formOf[i]].controls.emplace_back(ReadControl(document, control.node, attributes));
    readControl.disabled = attributes.disabled || control.disabledByFieldset;
    readControl.inDatalist = control.inDatalist;
  }

  // Of the radio buttons of a group (one form, one name) the last checked
  // stays checked, as each unchecks the others when the parser sets it.
  for (BrowserForm& form : read.forms) {
    std::unordered_map<TextView, BrowserControl*> checkedOfGroup;
    for (BrowserControl& control : form.controls) {
      if (control.type != u"radio" || !control.checked || control.name.empty()) continue;
      BrowserControl*& checked = checkedOfGroup[control.name];
      if (checked) checked->checked = false;
      checked = &control;
    }
  }
  return read;
}

}  // namespace

BrowserPage browser::ReadForms(const Document& document) { return ReadFormsOf(document); }

// The tree keeps only what the reading reads: a smaller tree is less memory
// to fill, which is most of the time a large page takes.
BrowserPage ReadBrowserPage(TextView page) { return browser::ReadForms(browser::ParseDocument(page, browser::Keep::Forms)); }

}  // namespace pelmet
