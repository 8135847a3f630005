#include "uri_resolution_model.hpp"

namespace pelmet::reference {

namespace {

struct Components {
  bool hasScheme = false, hasAuthority = false, hasQuery = false, hasFragment = false;
  Text scheme, authority, path, query, fragment;
};

bool OneOf(char16_t c, const char16_t* set) {
  for (; *set; ++set)
    if (c == *set) return true;
  return false;
}

// Appendix B: ^(([^:/?#]+):)?(//([^/?#]*))?([^?#]*)(\?([^#]*))?(#(.*))?
// Each group is taken greedily in turn, as the expression matches.
Components PreParse(const Text& s) {
  Components c;
  std::size_t i = 0;
  std::size_t j = 0;
  while (j < s.size() && !OneOf(s[j], u":/?#")) ++j;  // [^:/?#]+
  if (j > 0 && j < s.size() && s[j] == u':') {
    c.hasScheme = true;
    c.scheme = s.substr(0, j);
    i = j + 1;
  }
  if (i + 1 < s.size() && s[i] == u'/' && s[i + 1] == u'/') {  // //([^/?#]*)
    j = i + 2;
    while (j < s.size() && !OneOf(s[j], u"/?#")) ++j;
    c.hasAuthority = true;
    c.authority = s.substr(i + 2, j - i - 2);
    i = j;
  }
  j = i;
  while (j < s.size() && !OneOf(s[j], u"?#")) ++j;  // ([^?#]*)
  c.path = s.substr(i, j - i);
  i = j;
  if (i < s.size() && s[i] == u'?') {  // (\?([^#]*))?
    j = i + 1;
    while (j < s.size() && s[j] != u'#') ++j;
    c.hasQuery = true;
    c.query = s.substr(i + 1, j - i - 1);
    i = j;
  }
  if (i < s.size() && s[i] == u'#') {  // (#(.*))?
    c.hasFragment = true;
    c.fragment = s.substr(i + 1);
  }
  return c;
}

bool StartsWith(const Text& s, const char16_t* prefix) { return s.rfind(prefix, 0) == 0; }

// "removing the last segment and its preceding "/" (if any) from the output buffer"
void RemoveLastSegment(Text& output) {
  const std::size_t slash = output.rfind(u'/');
  output.erase(slash == Text::npos ? 0 : slash);
}

// Section 5.2.3.
Text Merge(const Components& base, const Text& referencePath) {
  if (base.hasAuthority && base.path.empty()) return u"/" + referencePath;
  const std::size_t slash = base.path.rfind(u'/');
  if (slash == Text::npos) return referencePath;
  return base.path.substr(0, slash + 1) + referencePath;
}

// Section 5.3.
Text Recompose(const Components& c) {
  Text result;
  if (c.hasScheme) result += c.scheme + u":";
  if (c.hasAuthority) result += u"//" + c.authority;
  result += c.path;
  if (c.hasQuery) result += u"?" + c.query;
  if (c.hasFragment) result += u"#" + c.fragment;
  return result;
}

}  // namespace

Text RemoveDotSegments(Text input) {
  Text output;
  while (!input.empty()) {
    if (StartsWith(input, u"../")) {  // A
      input.erase(0, 3);
    } else if (StartsWith(input, u"./")) {
      input.erase(0, 2);
    } else if (StartsWith(input, u"/./")) {  // B
      input.replace(0, 3, u"/");
    } else if (input == u"/.") {
      input = u"/";
    } else if (StartsWith(input, u"/../")) {  // C
      input.replace(0, 4, u"/");
      RemoveLastSegment(output);
    } else if (input == u"/..") {
      input = u"/";
      RemoveLastSegment(output);
    } else if (input == u"." || input == u"..") {  // D
      input.clear();
    } else {  // E: the first segment, with its leading "/" if any
      std::size_t end = input[0] == u'/' ? 1 : 0;
      while (end < input.size() && input[end] != u'/') ++end;
      output += input.substr(0, end);
      input.erase(0, end);
    }
  }
  return output;
}

Text Resolve(const Text& baseText, const Text& referenceText) {
  const Components Base = PreParse(baseText);
  const Components R = PreParse(referenceText);
  Components T;
  if (R.hasScheme) {
    T.hasScheme = true;
    T.scheme = R.scheme;
    T.hasAuthority = R.hasAuthority;
    T.authority = R.authority;
    T.path = RemoveDotSegments(R.path);
    T.hasQuery = R.hasQuery;
    T.query = R.query;
  } else {
    if (R.hasAuthority) {
      T.hasAuthority = true;
      T.authority = R.authority;
      T.path = RemoveDotSegments(R.path);
      T.hasQuery = R.hasQuery;
      T.query = R.query;
    } else {
      if (R.path.empty()) {
        T.path = Base.path;
        if (R.hasQuery) {
          T.hasQuery = true;
          T.query = R.query;
        } else {
          T.hasQuery = Base.hasQuery;
          T.query = Base.query;
        }
      } else {
        if (R.path[0] == u'/') {
          T.path = RemoveDotSegments(R.path);
        } else {
          T.path = RemoveDotSegments(Merge(Base, R.path));
        }
        T.hasQuery = R.hasQuery;
        T.query = R.query;
      }
      T.hasAuthority = Base.hasAuthority;
      T.authority = Base.authority;
    }
    T.hasScheme = Base.hasScheme;
    T.scheme = Base.scheme;
  }
  T.hasFragment = R.hasFragment;
  T.fragment = R.fragment;
  return Recompose(T);
}

}  // namespace pelmet::reference
