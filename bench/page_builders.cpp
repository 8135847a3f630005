#include "page_builders.hpp"

#include <random>

namespace pelmet::bench {

namespace {

// `prefix` followed by `number` in decimal.
std::string Numbered(const char* prefix, std::size_t number) {
  std::string out = prefix;
  out += std::to_string(number);
  return out;
}

const char* const kWords[] = {"order", "delivery", "account", "basket", "price", "review", "shipping",
                              "total", "item", "size", "colour", "address", "payment", "voucher"};

class Builder {
 public:
  explicit Builder(std::size_t seed) : random_(static_cast<std::mt19937::result_type>(seed)) {}

  std::string Words(std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
      if (i) out += ' ';
      out += kWords[Pick(std::size(kWords))];
    }
    return out;
  }

  std::string Filler(std::size_t bytes) {
    std::string out;
    while (out.size() < bytes) {
      switch (Pick(3)) {
        case 0:
          out += "<div class=\"article\"><h2>" + Words(4) + "</h2>\n<p>" + Words(40) + " <a href=\"/item/" +
                 std::to_string(Pick(100000)) + "\">" + Words(3) + "</a></p></div>\n";
          break;
        case 1:
          out += "<table><tr><td>" + Words(2) + "</td><td class=\"num\">" + std::to_string(Pick(1000)) +
                 ".99</td></tr></table>\n";
          break;
        default:
          out += "<script>if (a < b && b > c) { track(\"" + Words(1) + "\"); }</script>\n";
      }
    }
    return out;
  }

  std::string Control(const std::string& name) {
    switch (Pick(6)) {
      case 0:
        return "<label for=\"" + name + "\">" + Words(2) + "</label>\n<input type=\"text\" name=\"" + name +
               "\" value=\"" + Words(1) + "\" maxlength=\"40\" class=\"field\">\n";
      case 1:
        return "<input type=\"hidden\" name=\"" + name + "\" value=\"" + std::to_string(Pick(1u << 30)) + "\">\n";
      case 2:
        return "<label><input type=\"checkbox\" name=\"" + name + "\" value=\"yes\" checked> " + Words(3) + "</label>\n";
      case 3: {
        std::string group;
        for (int button = 0; button < 3; ++button)
          group += "<label><input type=\"radio\" name=\"" + name + "\" value=\"" + Numbered("v", button) + "\"> " +
                   Words(1) + "</label>\n";
        return group;
      }
      case 4: {
        std::string list = "<select name=\"" + name + "\">\n";
        for (int option = 0; option < 8; ++option)
          list += "  <option value=\"" + Numbered("o", option) + "\">" + Words(1) + "</option>\n";
        return list + "</select>\n";
      }
      default:
        return "<textarea name=\"" + name + "\" rows=\"4\">" + Words(10) + "</textarea>\n";
    }
  }

 private:
  std::size_t Pick(std::size_t bound) { return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random_); }

  std::mt19937 random_;
};

}  // namespace

Text Widen(std::string_view ascii) { return Text(ascii.begin(), ascii.end()); }

Text RealisticPage(std::size_t forms, std::size_t controlsPerForm, std::size_t fillerBytes) {
  Builder builder(forms * 31 + controlsPerForm);
  std::string page = "<!DOCTYPE html>\n<html><head><title>Shop</title></head><body>\n";
  for (std::size_t form = 0; form < forms; ++form) {
    page += builder.Filler(fillerBytes);
    page += "<form name=\"" + Numbered("f", form) + "\" action=\"/submit\" method=\"post\">\n";
    for (std::size_t control = 0; control < controlsPerForm; ++control)
      page += builder.Control(Numbered("c", control));
    page += "<input type=\"submit\" value=\"Send\">\n</form>\n";
  }
  return Widen(page + "</body></html>\n");
}

Text FormAround(const Text& body) { return u"<form action=\"/x\">" + body + u"</form>"; }

Text Repeat(TextView piece, std::size_t count) {
  Text out;
  out.reserve(piece.size() * count);
  for (std::size_t i = 0; i < count; ++i) out += piece;
  return out;
}

Text DotSegments(std::size_t count) {
  // Five dot segments: "a" comes and goes, "." stays put, "b" comes and
  // goes, the last ".." takes one level off what came before.
  return Repeat(u"a/.././b/.././../", count / 5);
}

Text CharacterReferences(std::size_t count) {
  // Sixteen references, the last name longer than any known one.
  constexpr TextView kSixteen =
      u"&amp;&#233;&#x20AC;&#X1F600;&notit;&copy=2&lt &bogus; & &#; &AElig&CounterClockwiseContourIntegral;"
      u"&#99999999999;&#xD800;&#128;&abcdefghijklmnopqrstuvwxyzABCDEFGHIJ x ";
  return Repeat(kSixteen, count / 16);
}

std::string MetaTags(std::size_t bytes, std::string_view declaration) {
  constexpr std::string_view kPiece =
      "<meta charset=bogus charset=koi8-r name content http-equiv=content-type content='charset=none'>"
      "<META content charset= <meta/charset <meta http-equiv content=\"text/html; charset=\" x>\n";
  std::string page;
  page.reserve(bytes + kPiece.size());
  if (!declaration.empty()) {
    while (page.size() + kPiece.size() + declaration.size() <= 1024) page += kPiece;
    page += declaration;
  }
  while (page.size() < bytes) page += kPiece;
  page.resize(bytes);
  return page;
}

}  // namespace pelmet::bench
