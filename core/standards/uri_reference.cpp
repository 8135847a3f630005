/*
 * Resolves a URI reference against a base by the steps of RFC 3986 section 5. SplitUriReference
 * cuts the text into a path and optional scheme, authority, query and fragment. An absent part
 * differs from an empty one, so "x?" keeps an empty query that JoinUriReference writes back.
 * ResolveReference splits both texts and takes each part of the target from the reference or the
 * base. It removes dot segments from every path it builds, then joins the parts.
 */
#include "pelmet/uri_reference.hpp"

#include <algorithm>

namespace pelmet {

namespace {

// Section 5.2.3: the reference's path appended to the base path's directory.
Text MergePaths(const UriReference& base, TextView path) {
  // Base "//a" with reference "b" gives "/b", not "b".
  if (base.authority && base.path.empty()) {
    Text merged = u"/";
    merged += path;
    return merged;
  }
  const std::size_t slash = base.path.rfind(u'/');
  // Everything after the last "/" is dropped, so base path "/b/c/d" with "g" gives "/b/c/g".
  Text merged = slash == Text::npos ? Text() : base.path.substr(0, slash + 1);
  merged += path;
  return merged;
}

}  // namespace

UriReference SplitUriReference(TextView text) {
  UriReference parts;
  // ^(([^:/?#]+):)?(//([^/?#]*))?([^?#]*)(\?([^#]*))?(#(.*))?
  std::size_t pos = 0;
  const std::size_t colon = text.find_first_of(u":/?#");
  // A scheme needs a ":" before any "/", "?" or "#", with at least one unit before it: "a/b:c" and
  // ":x" have none.
  if (colon != TextView::npos && colon > 0 && text[colon] == u':') {
    parts.scheme = Text(text.substr(0, colon));
    pos = colon + 1;
  }
  if (text.substr(pos, 2) == u"//") {
    const std::size_t end = text.find_first_of(u"/?#", pos + 2);
    const std::size_t stop = end == TextView::npos ? text.size() : end;
    parts.authority = Text(text.substr(pos + 2, stop - pos - 2));
    pos = stop;
  }
  const std::size_t pathEnd = std::min(text.find_first_of(u"?#", pos), text.size());
  parts.path = Text(text.substr(pos, pathEnd - pos));
  pos = pathEnd;
  if (pos < text.size() && text[pos] == u'?') {
    const std::size_t end = std::min(text.find(u'#', pos), text.size());
    parts.query = Text(text.substr(pos + 1, end - pos - 1));
    pos = end;
  }
  // Here pos is either at the end or on "#", and the + 1 skips the "#".
  if (pos < text.size()) parts.fragment = Text(text.substr(pos + 1));
  return parts;
}

Text JoinUriReference(const UriReference& parts) {
  Text out;
  if (parts.scheme) {
    out += *parts.scheme;
    out += u':';
  }
  if (parts.authority) {
    out += u"//";
    out += *parts.authority;
  }
  out += parts.path;
  if (parts.query) {
    out += u'?';
    out += *parts.query;
  }
  if (parts.fragment) {
    out += u'#';
    out += *parts.fragment;
  }
  return out;
}

Text RemoveDotSegments(TextView input) {
  // Output segments are appended and dropped at the end only, so the whole
  // walk is linear in the length of the path.
  Text output;
  while (!input.empty()) {
    if (input.starts_with(u"../")) {
      input.remove_prefix(3);
    } else if (input.starts_with(u"./")) {
      input.remove_prefix(2);
    } else if (input.starts_with(u"/./")) {
      input.remove_prefix(2);
    } else if (input == u"/.") {
      input = u"/";
    } else if (input.starts_with(u"/../") || input == u"/..") {
      // Drops the last output segment together with its leading "/", or all of the output when it
      // has no "/": "/b/c" with "/../g" leaves "/b", then "/b/g".
      input = input.size() == 3 ? TextView(u"/") : input.substr(3);
      const std::size_t slash = output.rfind(u'/');
      output.erase(slash == Text::npos ? 0 : slash);
    } else if (input == u"." || input == u"..") {
      input = {};
    } else {
      // A leading "/" stays with its segment, so "/b/c" is copied as "/b" and then "/c".
      const std::size_t next = input.find(u'/', input[0] == u'/' ? 1 : 0);
      const std::size_t length = next == TextView::npos ? input.size() : next;
      output += input.substr(0, length);
      input.remove_prefix(length);
    }
  }
  return output;
}

Text ResolveReference(TextView baseText, TextView referenceText) {
  const UriReference base = SplitUriReference(baseText);
  const UriReference r = SplitUriReference(referenceText);
  UriReference t;
  if (r.scheme) {
    t.scheme = r.scheme;
    t.authority = r.authority;
    t.path = RemoveDotSegments(r.path);
    t.query = r.query;
  } else {
    if (r.authority) {
      t.authority = r.authority;
      t.path = RemoveDotSegments(r.path);
      t.query = r.query;
    } else {
      if (r.path.empty()) {
        t.path = base.path;
        // An empty reference path keeps the base path unchanged, and the base query unless the
        // reference has its own.
        t.query = r.query ? r.query : base.query;
      } else {
        t.path = RemoveDotSegments(r.path.front() == u'/' ? TextView(r.path) : MergePaths(base, r.path));
        t.query = r.query;
      }
      t.authority = base.authority;
    }
    t.scheme = base.scheme;
  }
  t.fragment = r.fragment;
  return JoinUriReference(t);
}

}  // namespace pelmet
