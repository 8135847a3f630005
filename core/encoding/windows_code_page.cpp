#include "encoding/windows_code_page.hpp"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "encoding/codecs.hpp"

namespace pelmet {

namespace {

// Where Windows' tables and the standard's part, found by comparing the two
// for every character and held to Windows' own conversion under Wine by the
// test command (scripts/lib/code_page_suite.sh), which compares every
// character of the Basic Multilingual Plane in each ANSI code page.

// Characters Windows writes otherwise: bytes Windows leaves undefined yet
// round-trips through private-use characters; and "" for characters Windows
// has none for, where the standard has bytes (Shift_JIS's yen sign,
// overline and minus sign, which the standard writes as JIS X 0201's and
// as the fullwidth hyphen-minus).
struct OwnBytes {
  unsigned codePage;
  char32_t codePoint;
  std::string_view bytes;
};
constexpr OwnBytes kOwnBytes[] = {
    {874, 0xF8C1, "\xDB"}, {874, 0xF8C2, "\xDC"}, {874, 0xF8C3, "\xDD"}, {874, 0xF8C4, "\xDE"},
    {874, 0xF8C5, "\xFC"}, {874, 0xF8C6, "\xFD"}, {874, 0xF8C7, "\xFE"}, {874, 0xF8C8, "\xFF"},
    {932, 0x00A5, ""},     {932, 0x203E, ""},     {932, 0x2212, ""},     {932, 0xF8F0, "\xA0"},
    {932, 0xF8F1, "\xFD"}, {932, 0xF8F2, "\xFE"}, {932, 0xF8F3, "\xFF"}, {936, 0xF8F5, "\xFF"},
    {949, 0x0080, "\x80"}, {949, 0xF8F7, "\xFF"}, {950, 0x0080, "\x80"}, {950, 0xF8F8, "\xFF"},
    {1253, 0xF8F9, "\xAA"}, {1253, 0xF8FA, "\xD2"}, {1253, 0xF8FB, "\xFF"},
    {1255, 0xF88D, "\xD9"}, {1255, 0xF88E, "\xDA"}, {1255, 0xF88F, "\xDB"}, {1255, 0xF890, "\xDC"},
    {1255, 0xF891, "\xDD"}, {1255, 0xF892, "\xDE"}, {1255, 0xF893, "\xDF"}, {1255, 0xF894, "\xFB"},
    {1255, 0xF895, "\xFC"}, {1255, 0xF896, "\xFF"},
    {1257, 0xF8FC, "\xA1"}, {1257, 0xF8FD, "\xA5"},
};

// Runs of characters Windows has at pointers of the standard's index where
// the standard has none or others: its end-user-defined areas (private-use
// characters, in order), and GBK's and Big5's characters that the standard
// moved to code points of their own.
struct OwnPointers {
  unsigned codePage;
  char32_t firstCodePoint;
  unsigned count;
  unsigned firstPointer;
};
constexpr OwnPointers kOwnPointers[] = {
    {932, 0xE000, 1880, 8836},
    {936, 0xE5E5, 1, 6555},    {936, 0xE76C, 1, 6432},    {936, 0xE7C7, 1, 7533},    {936, 0xE7C8, 1, 7536},
    {936, 0xE7E7, 13, 7672},   {936, 0xE815, 1, 23766},   {936, 0xE819, 5, 23770},   {936, 0xE81F, 7, 23776},
    {936, 0xE827, 4, 23784},   {936, 0xE82D, 4, 23790},   {936, 0xE833, 8, 23796},   {936, 0xE83C, 7, 23805},
    {936, 0xE844, 16, 23813},  {936, 0xE856, 14, 23831},
    {949, 0xE000, 94, 13776},  {949, 0xE05E, 94, 23846},
    {950, 0x2593, 1, 18996},   {950, 0x4EDD, 1, 11345},   {950, 0xE000, 785, 18997}, {950, 0xE311, 2983, 2041},
    {950, 0xEEB8, 2041, 0},    {950, 0xF6B1, 408, 10896},
};

// Runs of pointers of the standard's index Windows has no character at (the
// characters GB18030 added to GBK, and Big5's ETEN and other extensions).
struct MissingPointers {
  unsigned codePage;
  unsigned firstPointer;
  unsigned count;
};
constexpr MissingPointers kMissingPointers[] = {
    {936, 7182, 7},    {936, 7201, 2},    {936, 7208, 1},    {936, 7533, 1},    {936, 7536, 1},
    {936, 7672, 13},   {936, 23766, 1},   {936, 23770, 24},  {936, 23795, 9},   {936, 23805, 25},
    {936, 23831, 15},
    {950, 5432, 33},   {950, 10896, 61},  {950, 10959, 255}, {950, 11254, 37},  {950, 11294, 10},
    {950, 18996, 32},  {950, 19029, 6},   {950, 19036, 52},  {950, 19089, 7},   {950, 19097, 15},
    {950, 19113, 127}, {950, 19241, 58},  {950, 19300, 9},   {950, 19310, 16},  {950, 19327, 71},
    {950, 19399, 25},  {950, 19425, 14},  {950, 19440, 14},  {950, 19455, 98},  {950, 19555, 2},
    {950, 19558, 53},  {950, 19612, 60},  {950, 19673, 24},  {950, 19698, 22},  {950, 19721, 27},
    {950, 19749, 33},
};

// The pointer of two bytes the standard's encoder wrote, and the bytes of a
// pointer, in the double-byte code pages.
unsigned PairPointer(unsigned codePage, std::string_view pair) noexcept {
  const unsigned lead = static_cast<unsigned char>(pair[0]), trail = static_cast<unsigned char>(pair[1]);
  switch (codePage) {
    case 932: return codecs::ShiftJisPairPointer(lead, trail);
    case 936: return codecs::GbkPairPointer(lead, trail);
    case 949: return codecs::EucKrPairPointer(lead, trail);
    default: return codecs::Big5PairPointer(lead, trail);
  }
}

void PutPair(unsigned codePage, unsigned pointer, std::string& bytes) {
  switch (codePage) {
    case 932: return codecs::PutShiftJisPair(bytes, pointer);
    case 936: return codecs::PutGbkPair(bytes, pointer);
    case 949: return codecs::PutEucKrPair(bytes, pointer);
    default: return codecs::PutBig5Pair(bytes, pointer);
  }
}

}  // namespace

bool WindowsCodePage::Encode(char32_t codePoint, std::string& bytes) const {
  const unsigned number = charset_->codePage;
  const auto own = std::find_if(std::begin(kOwnBytes), std::end(kOwnBytes), [&](const OwnBytes& entry) {
    return entry.codePage == number && entry.codePoint == codePoint;
  });
  if (own != std::end(kOwnBytes)) {
    bytes.append(own->bytes);
    return !own->bytes.empty();
  }
  for (const OwnPointers& run : kOwnPointers) {
    if (run.codePage == number && codePoint >= run.firstCodePoint && codePoint - run.firstCodePoint < run.count) {
      PutPair(number, run.firstPointer + (codePoint - run.firstCodePoint), bytes);
      return true;
    }
  }
  const std::size_t before = bytes.size();
  if (!standard_.Encode(codePoint, bytes)) return false;
  // The private-use characters the standard writes (GBK's, where GB18030
  // now has characters of their own) are where Windows has them.
  const bool privateUse = codePoint >= 0xE000 && codePoint <= 0xF8FF;
  if (bytes.size() - before != 2 || privateUse) return true;
  const unsigned pointer = PairPointer(number, std::string_view(bytes).substr(before));
  for (const MissingPointers& run : kMissingPointers) {
    if (run.codePage == number && pointer >= run.firstPointer && pointer - run.firstPointer < run.count) {
      bytes.resize(before);
      return false;
    }
  }
  return true;
}

}  // namespace pelmet
