// Expires dates read by RFC 6265's cookie-date algorithm (5.1.1): the
// forms servers send, two-digit years, and what must fail.
#include "cookies/cookie_date.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace pelmet::cookies {
namespace {

constexpr std::int64_t k1994Nov6 = 784111777;  // Sun, 06 Nov 1994 08:49:37 GMT

TEST(CookieDate, ReadsTheFormsServersSend) {
  const struct {
    const char* text;
    std::optional<std::int64_t> seconds;
  } cases[] = {
      {"Sun, 06 Nov 1994 08:49:37 GMT", k1994Nov6},
      {"Sunday, 06-Nov-94 08:49:37 GMT", k1994Nov6},
      {"Sun Nov  6 08:49:37 1994", k1994Nov6},
      {"6 NOVEMBER 1994 8:49:37", k1994Nov6},
      {"1994 Nov 06 08:49:37junk", k1994Nov6},  // a token may end in non-digits
      {"Thu, 01 Jan 1970 00:00:00 GMT", 0},
      {"Wed, 31 Dec 1969 23:59:59 GMT", -1},
      {"Mon, 01 Jan 2001 00:00:00 GMT", 978307200},
      {"Mon, 01 Jan 01 00:00:00 GMT", 978307200},  // 0-69: 2000 on
      {"Thu, 01 Jan 70 00:00:00 GMT", 0},          // 70-99: 1900 on
      {"Fri, 31 Dec 9999 23:59:59 GMT", 253402300799},
      {"Mon, 01 Jan 1601 00:00:00 GMT", -11644473600},
      {"Tue, 29 Feb 2000 12:00:00 GMT", 951825600},
      // Failures: a part missing or out of range, a date that does not exist.
      {"Sun, 06 Nov 1994 GMT", std::nullopt},
      {"Sun, 06 1994 08:49:37 GMT", std::nullopt},
      {"Sun, 32 Nov 1994 08:49:37 GMT", std::nullopt},
      {"Sun, 00 Nov 1994 08:49:37 GMT", std::nullopt},
      {"Sun, 06 Nov 1600 08:49:37 GMT", std::nullopt},
      {"Sun, 06 Nov 1994 24:00:00 GMT", std::nullopt},
      {"Sun, 06 Nov 1994 08:60:00 GMT", std::nullopt},
      {"Sun, 06 Nov 1994 08:49:60 GMT", std::nullopt},
      {"Mon, 29 Feb 1900 00:00:00 GMT", std::nullopt},
      {"Sat, 30 Feb 2000 00:00:00 GMT", std::nullopt},
      {"Sun, 06 Nov 19940 08:49:37 GMT", std::nullopt},  // five digits: no year
      {"Sun, 06 Nov 1994 008:49:37 GMT", std::nullopt},  // three digits: no time
      {"", std::nullopt},
      {"0", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseCookieDate(c.text), c.seconds) << c.text;
}

TEST(CookieDate, CountsDaysAcrossLeapYearsAndBeforeTheEpoch) {
  EXPECT_EQ(DaysFromCivil(1970, 1, 1), 0);
  EXPECT_EQ(DaysFromCivil(2000, 3, 1), 11017);
  EXPECT_EQ(DaysFromCivil(2000, 2, 29), 11016);
  EXPECT_EQ(DaysFromCivil(1969, 12, 31), -1);
  EXPECT_EQ(DaysFromCivil(1601, 1, 1), -134774);
}

}  // namespace
}  // namespace pelmet::cookies
