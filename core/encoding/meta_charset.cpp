#include "pelmet/meta_charset.hpp"

#include <optional>
#include <utility>

#include "pelmet/charset_labels.hpp"
#include "text/ascii.hpp"

namespace pelmet {

namespace {


constexpr bool IsLetter(char c) noexcept { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

bool StartsWithIgnoringCase(std::string_view text, std::size_t at, std::string_view lowerWord) {
  if (text.size() - at < lowerWord.size()) return false;
  for (std::size_t i = 0; i < lowerWord.size(); ++i)
    if (LowerAscii(text[at + i]) != lowerWord[i]) return false;
  return true;
}

struct Attribute {
  std::string name;
  std::string value;
};

// Reads bytes [begin, end) of one page; running off the end stops the prescan.
class Scanner {
 public:
  explicit Scanner(std::string_view bytes) : bytes_(bytes.substr(0, kMetaPrescanBytes)) {}

  std::string PrescanResult() {
    while (pos_ < bytes_.size()) {
      if (bytes_.compare(pos_, 4, "<!--") == 0) {
        const std::size_t end = bytes_.find("-->", pos_ + 2);
        if (end == std::string_view::npos) return {};
        pos_ = end + 3;
      } else if (StartsWithIgnoringCase(bytes_, pos_, "<meta") && pos_ + 5 < bytes_.size() &&
                 (IsHtmlSpace(bytes_[pos_ + 5]) || bytes_[pos_ + 5] == '/')) {
        pos_ += 6;
        if (const std::optional<std::string> found = Meta()) return *found;
        if (ended_) return {};
      } else if (bytes_[pos_] == '<' && pos_ + 1 < bytes_.size() &&
                 (IsLetter(bytes_[pos_ + 1]) ||
                  (bytes_[pos_ + 1] == '/' && pos_ + 2 < bytes_.size() && IsLetter(bytes_[pos_ + 2])))) {
        while (pos_ < bytes_.size() && !IsHtmlSpace(bytes_[pos_]) && bytes_[pos_] != '>') ++pos_;
        while (NextAttribute()) {
        }
        if (ended_) return {};
      } else if (bytes_.compare(pos_, 2, "<!") == 0 || bytes_.compare(pos_, 2, "</") == 0 ||
                 bytes_.compare(pos_, 2, "<?") == 0) {
        const std::size_t end = bytes_.find('>', pos_ + 2);
        if (end == std::string_view::npos) return {};
        pos_ = end + 1;
      } else {
        ++pos_;
      }
    }
    return {};
  }

 private:
  // The attributes of one <meta>; an encoding when they declare one.
  std::optional<std::string> Meta() {
    // Of a repeated attribute only the first counts; the only names that
    // count at all are these three, so a flag each is all the memory needed.
    bool sawHttpEquiv = false;
    bool sawContent = false;
    bool sawCharset = false;
    bool gotPragma = false;
    std::optional<bool> needPragma;
    const Charset* charset = nullptr;
    while (std::optional<Attribute> attribute = NextAttribute()) {
      if (attribute->name == "http-equiv" && !std::exchange(sawHttpEquiv, true)) {
        gotPragma = attribute->value == "content-type";
      } else if (attribute->name == "content" && !std::exchange(sawContent, true)) {
        if (charset) continue;
        if (const Charset* declared = CharsetInContent(attribute->value)) {
          charset = declared;
          needPragma = true;
        }
      } else if (attribute->name == "charset" && !std::exchange(sawCharset, true)) {
        charset = CharsetByLabel(attribute->value);
        needPragma = false;
      }
    }
    if (!needPragma || (*needPragma && !gotPragma) || !charset) return std::nullopt;
    // A page read in UTF-16 would not have shown this ASCII tag; and one
    // that names x-user-defined means the Windows code page it was made in.
    if (charset->codec == Codec::Utf16Le || charset->codec == Codec::Utf16Be) return std::string("utf-8");
    if (charset->codec == Codec::XUserDefined) return std::string("windows-1252");
    return std::string(charset->name);
  }

  // The "charset=" of a content attribute, as the meta rules read it.
  static const Charset* CharsetInContent(std::string_view value) {
    std::size_t pos = 0;
    for (;;) {
      pos = value.find("charset", pos);
      if (pos == std::string_view::npos) return nullptr;
      pos += 7;
      while (pos < value.size() && IsHtmlSpace(value[pos])) ++pos;
      if (pos < value.size() && value[pos] == '=') break;
    }
    ++pos;
    while (pos < value.size() && IsHtmlSpace(value[pos])) ++pos;
    if (pos >= value.size()) return nullptr;
    if (value[pos] == '"' || value[pos] == '\'') {
      const std::size_t end = value.find(value[pos], pos + 1);
      if (end == std::string_view::npos) return nullptr;
      return CharsetByLabel(value.substr(pos + 1, end - pos - 1));
    }
    std::size_t end = pos;
    while (end < value.size() && !IsHtmlSpace(value[end]) && value[end] != ';') ++end;
    return CharsetByLabel(value.substr(pos, end - pos));
  }

  bool AtEnd() {
    if (pos_ < bytes_.size()) return false;
    ended_ = true;
    return true;
  }

  // The next attribute of a tag, names and values in lower case; none at ">"
  // or at the end of the bytes.
  std::optional<Attribute> NextAttribute() {
    while (!AtEnd() && (IsHtmlSpace(bytes_[pos_]) || bytes_[pos_] == '/')) ++pos_;
    if (AtEnd() || bytes_[pos_] == '>') return std::nullopt;
    Attribute attribute;
    for (;; ++pos_) {
      if (AtEnd()) return std::nullopt;
      const char c = bytes_[pos_];
      if (c == '=' && !attribute.name.empty()) break;
      if (IsHtmlSpace(c)) {
        while (!AtEnd() && IsHtmlSpace(bytes_[pos_])) ++pos_;
        if (AtEnd()) return std::nullopt;
        if (bytes_[pos_] != '=') return attribute;
        break;
      }
      if (c == '/' || c == '>') return attribute;
      attribute.name.push_back(LowerAscii(c));
    }
    ++pos_;  // the "="
    while (!AtEnd() && IsHtmlSpace(bytes_[pos_])) ++pos_;
    if (AtEnd()) return std::nullopt;
    const char first = bytes_[pos_];
    if (first == '"' || first == '\'') {
      for (++pos_;; ++pos_) {
        if (AtEnd()) return std::nullopt;
        if (bytes_[pos_] == first) {
          ++pos_;
          return attribute;
        }
        attribute.value.push_back(LowerAscii(bytes_[pos_]));
      }
    }
    if (first == '>') return attribute;
    for (; !AtEnd(); ++pos_) {
      const char c = bytes_[pos_];
      if (IsHtmlSpace(c) || c == '>') return attribute;
      attribute.value.push_back(LowerAscii(c));
    }
    return std::nullopt;
  }

  std::string_view bytes_;
  std::size_t pos_ = 0;
  bool ended_ = false;
};

}  // namespace

std::string PrescanMetaCharset(std::string_view bytes) { return Scanner(bytes).PrescanResult(); }

}  // namespace pelmet
