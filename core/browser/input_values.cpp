/*
 * Maps an input element's type attribute to one of a fixed list of types, and sanitizes its value
 * by that type. Depending on the type, newlines are stripped or outer spaces trimmed, numbers,
 * colours, dates and times are kept only when valid, and a range value is clamped and snapped to
 * its step. The date helpers read from the start of the text and return where a valid part ends,
 * so date, month and datetime-local can share them. Numbers pass IsValidFloatingPointNumber before
 * from_chars parses them.
 */
#include "browser/input_values.hpp"

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "text/ascii.hpp"

namespace pelmet::browser {

namespace {

// The types are stored in lower case; InputType compares without regard to case and returns this
// spelling.
constexpr std::string_view kTypes[] = {
    "hidden", "text",   "search",         "tel",    "url",   "email",    "password", "date",  "month",
    "week",   "time",   "datetime-local", "number", "range", "color",    "checkbox", "radio", "file",
    "submit", "image",  "reset",          "button",
};

bool IsDigit(char16_t c) noexcept { return c >= u'0' && c <= u'9'; }

Text WithoutNewlines(TextView text) {
  // When there is no CR or LF, the text is copied in one step rather than unit by unit.
  if (text.find_first_of(u"\r\n") == TextView::npos) return Text(text);
  Text out;
  for (const char16_t c : text)
    if (c != u'\r' && c != u'\n') out += c;
  return out;
}

Text Widened(std::string_view ascii) { return Text(ascii.begin(), ascii.end()); }

std::string Narrowed(TextView ascii) { return std::string(ascii.begin(), ascii.end()); }

// The number of a valid floating-point number, or nullopt.
std::optional<double> ParsedNumber(const std::optional<Text>& text) {
  // Validation comes first, so the narrowed copy holds only ASCII that matches the grammar. A
  // value out of double's range fails in from_chars, or else fails isfinite.
  if (!text || !IsValidFloatingPointNumber(*text)) return std::nullopt;
  const std::string narrow = Narrowed(*text);
  double value = 0;
  const auto [end, error] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
  if (error != std::errc() || !std::isfinite(value)) return std::nullopt;
  return value == 0 ? 0.0 : value;  // no negative zero
}

// The shortest text that reads back as `value`, as script prints numbers
// for the usual ranges: "50", "2.5", "0.1".
Text NumberText(double value) {
  char buffer[64];
  // The fixed form gives the shortest digits that read back, such as 2.5 as "2.5". A value whose
  // fixed form does not fit in 64 characters fails, and the result is "0".
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  return error == std::errc() ? Widened(std::string_view(buffer, static_cast<std::size_t>(end - buffer))) : Text(u"0");
}

// Runs of exactly `count` digits at `at`, as a number; -1 when they are not there.
int Digits(TextView text, std::size_t at, std::size_t count) noexcept {
  // Checking the bounds first means that a short text gives -1 instead of reading past its end.
  if (at + count > text.size()) return -1;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (!IsDigit(text[i])) return -1;
    value = value * 10 + (text[i] - u'0');
  }
  return value;
}

// A year of four digits or more, above 0; its length in `length`.
long long Year(TextView text, std::size_t& length) noexcept {
  length = 0;
  long long year = 0;
  while (length < text.size() && IsDigit(text[length]) && length < 10) year = year * 10 + (text[length++] - u'0');
  // "999" (length 3) and "0000" (year 0) both give -1.
  return length >= 4 && year > 0 ? year : -1;
}

bool IsLeapYear(long long year) noexcept { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(long long year, int month) noexcept {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be between 1 and 12, as MonthEnd ensures.
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Where a valid month string ("2024-02") at the start of `text` ends; 0 if none.
std::size_t MonthEnd(TextView text, long long* year = nullptr, int* month = nullptr) noexcept {
  std::size_t length = 0;
  const long long y = Year(text, length);
  if (y < 0 || length >= text.size() || text[length] != u'-') return 0;
  const int m = Digits(text, length + 1, 2);
  if (m < 1 || m > 12) return 0;
  if (year) *year = y;
  if (month) *month = m;
  // The result is the length of the year plus three for "-MM": "2024-02" gives 4 + 3 = 7.
  return length + 3;
}

std::size_t DateEnd(TextView text) noexcept {
  long long year = 0;
  int month = 0;
  const std::size_t end = MonthEnd(text, &year, &month);
  if (end == 0 || end >= text.size() || text[end] != u'-') return 0;
  const int day = Digits(text, end + 1, 2);
  // "2023-02-29" fails, because February 2023 has 28 days.
  return day >= 1 && day <= DaysInMonth(year, month) ? end + 3 : 0;
}

bool IsValidWeek(TextView text) noexcept {
  std::size_t length = 0;
  const long long year = Year(text, length);
  // The size must match exactly: the year, then "-W", then two digits, with nothing after them.
  if (year < 0 || text.size() != length + 4 || text.substr(length, 2) != u"-W") return false;
  const int week = Digits(text, length + 2, 2);
  // A year has 53 weeks when it starts on a Thursday, or is a leap year
  // starting on a Wednesday.
  auto weekday = [](long long y) {  // of 1 January: 0 Sunday .. 6 Saturday
    const long long p = y - 1;
    // For 2021, p = 2020 gives 1 + 0 + 80 + 120 = 201, and 201 % 7 = 5 (Friday). For 2015, the sum
    // is 151 % 7 = 4 (Thursday), so 2015 has 53 weeks.
    return static_cast<int>((1 + 5 * (p % 4) + 4 * (p % 100) + 6 * (p % 400)) % 7);
  };
  const int first = weekday(year);
  const int weeks = first == 4 || (first == 3 && IsLeapYear(year)) ? 53 : 52;
  return week >= 1 && week <= weeks;
}

// A valid time string ("13:05", "13:05:09", "13:05:09.250") made as short
// as it can be (the seconds and fraction dropped while zero); nullopt when
// `text` is none.
std::optional<Text> ShortestTime(TextView text) {
  // Digits gives -1 on short text, so both numbers are safe to read before the size is checked.
  const int hours = Digits(text, 0, 2), minutes = Digits(text, 3, 2);
  if (text.size() < 5 || text[2] != u':' || hours < 0 || hours > 23 || minutes < 0 || minutes > 59) return std::nullopt;
  Text seconds, fraction;
  if (text.size() > 5) {
    const int s = Digits(text, 6, 2);
    if (text[5] != u':' || s < 0 || s > 59) return std::nullopt;
    seconds = Text(text.substr(6, 2));
    if (text.size() > 8) {
      const TextView digits = text.substr(9);
      // The fraction must have one to three digits and run to the end: in "13:05:09.250" it is
      // "250".
      if (text[8] != u'.' || digits.empty() || digits.size() > 3) return std::nullopt;
      for (const char16_t c : digits)
        if (!IsDigit(c)) return std::nullopt;
      fraction = Text(digits);
    }
  }
  while (!fraction.empty() && fraction.back() == u'0') fraction.pop_back();
  Text out(text.substr(0, 5));
  if (!fraction.empty())
    out += u':' + seconds + u'.' + fraction;
  else if (!seconds.empty() && seconds != u"00")
    out += u':' + seconds;
  return out;
}

Text SanitizedRange(const InputAttributes& attributes) {
  // A missing or invalid min defaults to 0, and max to 100.
  const double min = ParsedNumber(attributes.min).value_or(0);
  const double max = ParsedNumber(attributes.max).value_or(100);
  const bool ordered = max >= min;
  // With no valid value, the midpoint is used (50 for the defaults); when max is below min, min is
  // used.
  double value = ParsedNumber(attributes.value).value_or(ordered ? min + (max - min) / 2 : min);
  if (value < min) value = min;
  // When max is below min, the value is held only at min, so it ends there.
  if (ordered && value > max) value = max;
  // Aligned with the step from the step base, the nearest such value within
  // the range, the greater of two.
  const bool anyStep = attributes.step && EqualsLowerAscii(*attributes.step, "any");
  const std::optional<double> stepAttribute = ParsedNumber(attributes.step);
  const double step = stepAttribute && *stepAttribute > 0 ? *stepAttribute : 1;
  if (!anyStep) {
    // The step base is min, then the value attribute, then 0.
    const double base = ParsedNumber(attributes.min).value_or(ParsedNumber(attributes.value).value_or(0));
    // A tie rounds up: with base 0, step 20 and value 50, floor(2.5 + 0.5) = 3 gives 60 rather
    // than 40.
    double steps = std::floor((value - base) / step + 0.5);
    double aligned = base + steps * step;
    // With step 40 and value 100, the rounding gives 120, which is above max, so it drops one step
    // to 80.
    if (ordered && aligned > max) aligned = base + (steps -= 1) * step;
    if (aligned < min) aligned = base + (steps += 1) * step;
    // If no aligned value fits between min and max, the clamped value is kept without alignment.
    if (aligned >= min && (!ordered || aligned <= max)) value = aligned;
  }
  // Adding zero would turn a negative zero into "-0", so it is replaced by 0 first.
  return NumberText(value == 0 ? 0.0 : value);
}

Text SanitizedEmail(TextView value, bool multiple) {
  // A single address has its newlines removed and its HTML space trimmed.
  if (!multiple) return Text(TrimHtmlSpace(WithoutNewlines(value)));
  Text out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = value.find(u',', start);
    // Each comma-separated piece is trimmed on its own. The commas stay, and empty pieces stay
    // empty, so " a , ,b" becomes "a,,b".
    out += TrimHtmlSpace(value.substr(start, comma == TextView::npos ? TextView::npos : comma - start));
    if (comma == TextView::npos) break;
    out += u',';
    start = comma + 1;
  }
  return out;
}

}  // namespace

// The grammar is an optional "-", digits, an optional "." with at least one digit after it, at
// least one digit in all, and an optional exponent. ".5" and "1e-3" pass; "5.", "+1", "1e" and the
// empty text fail.
bool IsValidFloatingPointNumber(TextView text) noexcept {
  std::size_t i = 0;
  if (i < text.size() && text[i] == u'-') ++i;
  const std::size_t integerStart = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  bool digits = i > integerStart;
  if (i < text.size() && text[i] == u'.') {
    const std::size_t fractionStart = ++i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    if (i == fractionStart) return false;
    digits = true;
  }
  if (!digits) return false;
  if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
    ++i;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) ++i;
    const std::size_t exponentStart = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    if (i == exponentStart) return false;
  }
  return i == text.size();
}

// A missing or unknown type gives "text".
Text InputType(const std::optional<Text>& typeAttribute) {
  if (typeAttribute)
    for (const std::string_view type : kTypes)
      if (EqualsLowerAscii(*typeAttribute, type)) return Widened(type);
  return u"text";
}

Text SanitizedInputValue(TextView type, const InputAttributes& attributes) {
  const TextView value = attributes.value ? TextView(*attributes.value) : TextView();
  if (type == u"text" || type == u"search" || type == u"tel" || type == u"password") return WithoutNewlines(value);
  if (type == u"url") return Text(TrimHtmlSpace(WithoutNewlines(value)));
  if (type == u"email") return SanitizedEmail(value, attributes.multiple);
  // A valid number is kept exactly as written, not reformatted.
  if (type == u"number") return IsValidFloatingPointNumber(value) ? Text(value) : Text();
  if (type == u"range") return SanitizedRange(attributes);
  if (type == u"color") {
    // "#AbC123" becomes "#abc123"; anything that is not "#" followed by six hex digits becomes
    // "#000000".
    bool valid = value.size() == 7 && value[0] == u'#';
    for (std::size_t i = 1; valid && i < 7; ++i)
      valid = IsDigit(value[i]) || (LowerAscii(value[i]) >= u'a' && LowerAscii(value[i]) <= u'f');
    if (!valid) return u"#000000";
    Text lower(value);
    for (char16_t& c : lower) c = LowerAscii(c);
    return lower;
  }
  // The empty check is needed because DateEnd returns 0 for the empty text, which would otherwise
  // equal its size.
  if (type == u"date") return DateEnd(value) == value.size() && !value.empty() ? Text(value) : Text();
  if (type == u"month") return MonthEnd(value) == value.size() && !value.empty() ? Text(value) : Text();
  if (type == u"week") return IsValidWeek(value) ? Text(value) : Text();
  // A valid time is kept as written; only datetime-local uses the shortened form.
  if (type == u"time") return ShortestTime(value) ? Text(value) : Text();
  if (type == u"datetime-local") {
    const std::size_t dateEnd = DateEnd(value);
    if (dateEnd == 0 || dateEnd >= value.size() || (value[dateEnd] != u'T' && value[dateEnd] != u' ')) return {};
    const auto time = ShortestTime(value.substr(dateEnd + 1));
    // The separator becomes "T" and the time is shortened: "2024-02-01 13:05:00" gives
    // "2024-02-01T13:05".
    return time ? Text(value.substr(0, dateEnd)) + u'T' + *time : Text();
  }
  // A file input's value is always empty.
  if (type == u"file") return {};
  return Text(value);  // hidden, checkbox, radio and the buttons: as written
}

}  // namespace pelmet::browser
