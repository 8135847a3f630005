/*
 * Decides a document's mode from a DOCTYPE token by checks in a fixed order. A forced-quirks flag,
 * a missing name or a name other than "html" gives quirks; so do three whole public identifiers,
 * any public identifier starting with a table prefix, a 4.01 frameset or transitional public
 * identifier with no system identifier, and one system identifier. Then XHTML 1.0 frameset or
 * transitional prefixes, or the 4.01 ones with a system identifier, give limited quirks, and
 * anything else no quirks. Identifiers are compared with A-Z taken as a-z.
 */
#include "browser/doctype_mode.hpp"

#include <array>
#include <string_view>

#include "text/ascii.hpp"

namespace pelmet::browser {
namespace {

// Public identifiers that start with one of these put the document in quirks mode.
constexpr std::string_view kQuirksPrefixes[] = {
    "+//silmaril//dtd html pro v0r11 19970101//",
    "-//as//dtd html 3.0 aswedit + extensions//",
    "-//advasoft ltd//dtd html 3.0 aswedit + extensions//",
    "-//ietf//dtd html 2.0 level 1//",
    "-//ietf//dtd html 2.0 level 2//",
    "-//ietf//dtd html 2.0 strict level 1//",
    "-//ietf//dtd html 2.0 strict level 2//",
    "-//ietf//dtd html 2.0 strict//",
    "-//ietf//dtd html 2.0//",
    "-//ietf//dtd html 2.1e//",
    "-//ietf//dtd html 3.0//",
    "-//ietf//dtd html 3.2 final//",
    "-//ietf//dtd html 3.2//",
    "-//ietf//dtd html 3//",
    "-//ietf//dtd html level 0//",
    "-//ietf//dtd html level 1//",
    "-//ietf//dtd html level 2//",
    "-//ietf//dtd html level 3//",
    "-//ietf//dtd html strict level 0//",
    "-//ietf//dtd html strict level 1//",
    "-//ietf//dtd html strict level 2//",
    "-//ietf//dtd html strict level 3//",
    "-//ietf//dtd html strict//",
    "-//ietf//dtd html//",
    "-//metrius//dtd metrius presentational//",
    "-//microsoft//dtd internet explorer 2.0 html strict//",
    "-//microsoft//dtd internet explorer 2.0 html//",
    "-//microsoft//dtd internet explorer 2.0 tables//",
    "-//microsoft//dtd internet explorer 3.0 html strict//",
    "-//microsoft//dtd internet explorer 3.0 html//",
    "-//microsoft//dtd internet explorer 3.0 tables//",
    "-//netscape comm. corp.//dtd html//",
    "-//netscape comm. corp.//dtd strict html//",
    "-//o'reilly and associates//dtd html 2.0//",
    "-//o'reilly and associates//dtd html extended 1.0//",
    "-//o'reilly and associates//dtd html extended relaxed 1.0//",
    "-//sq//dtd html 2.0 hotmetal + extensions//",
    "-//softquad software//dtd hotmetal pro 6.0::19990601::extensions to html 4.0//",
    "-//softquad//dtd hotmetal pro 4.0::19971010::extensions to html 4.0//",
    "-//spyglass//dtd html 2.0 extended//",
    "-//sun microsystems corp.//dtd hotjava html//",
    "-//sun microsystems corp.//dtd hotjava strict html//",
    "-//w3c//dtd html 3 1995-03-24//",
    "-//w3c//dtd html 3.2 draft//",
    "-//w3c//dtd html 3.2 final//",
    "-//w3c//dtd html 3.2//",
    "-//w3c//dtd html 3.2s draft//",
    "-//w3c//dtd html 4.0 frameset//",
    "-//w3c//dtd html 4.0 transitional//",
    "-//w3c//dtd html experimental 19960712//",
    "-//w3c//dtd html experimental 970421//",
    "-//w3c//dtd w3 html//",
    "-//w3o//dtd w3 html 3.0//",
    "-//webtechs//dtd mozilla html 2.0//",
    "-//webtechs//dtd mozilla html//",
};

// Whether `text` starts with `lowerPrefix`, A-Z taken as a-z.
bool StartsWith(TextView text, std::string_view lowerPrefix) noexcept {
  // The size test comes first, so an identifier shorter than the prefix fails without a
  // comparison.
  return text.size() >= lowerPrefix.size() && EqualsLowerAscii(text.substr(0, lowerPrefix.size()), lowerPrefix);
}

}  // namespace

DocumentMode ModeOfDoctype(const Token& doctype) noexcept {
  // An absent identifier reads as an empty view, but the checks below still test the token's
  // optionals: an empty identifier and a missing one lead to different modes.
  const TextView publicId = doctype.publicId ? TextView(*doctype.publicId) : TextView();
  const TextView systemId = doctype.systemId ? TextView(*doctype.systemId) : TextView();
  // Computed once because both the quirks and the limited-quirks tests read it; which applies
  // turns only on whether a system identifier is present.
  const bool frameset401 = StartsWith(publicId, "-//w3c//dtd html 4.01 frameset//") ||
                           StartsWith(publicId, "-//w3c//dtd html 4.01 transitional//");
  // Every quirks test runs before any limited-quirks one, so "-//W3C//DTD HTML 4.01
  // Transitional//EN" with no system identifier ends in quirks, and with one in limited quirks.
  if (doctype.forceQuirks || !doctype.hasName || doctype.name != u"html") return DocumentMode::Quirks;
  if (doctype.publicId) {
    // These three must equal the whole public identifier, not just start it.
    if (EqualsLowerAscii(publicId, "-//w3o//dtd w3 html strict 3.0//en//") ||
        EqualsLowerAscii(publicId, "-/w3c/dtd html 4.0 transitional/en") || EqualsLowerAscii(publicId, "html"))
      return DocumentMode::Quirks;
    for (const std::string_view prefix : kQuirksPrefixes)
      if (StartsWith(publicId, prefix)) return DocumentMode::Quirks;
    if (!doctype.systemId && frameset401) return DocumentMode::Quirks;
  }
  // Outside the public-identifier block: this system identifier gives quirks even when there is no
  // public identifier.
  if (doctype.systemId && EqualsLowerAscii(systemId, "http://www.ibm.com/data/dtd/v11/ibmxhtml1-transitional.dtd"))
    return DocumentMode::Quirks;
  if (doctype.publicId) {
    if (StartsWith(publicId, "-//w3c//dtd xhtml 1.0 frameset//") ||
        StartsWith(publicId, "-//w3c//dtd xhtml 1.0 transitional//"))
      return DocumentMode::LimitedQuirks;
    if (doctype.systemId && frameset401) return DocumentMode::LimitedQuirks;
  }
  // Reached by a plain <!DOCTYPE html> with neither identifier.
  return DocumentMode::NoQuirks;
}

}  // namespace pelmet::browser
