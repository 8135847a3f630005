#include "icu_converter.hpp"

#include <map>
#include <memory>
#include <stdexcept>

#include "text/unicode.hpp"

namespace pelmet::encodings {

namespace {

struct CloseConverter {
  void operator()(UConverter* converter) const noexcept { ucnv_close(converter); }
};
using ConverterPtr = std::unique_ptr<UConverter, CloseConverter>;

ConverterPtr Open(const char* name) {
  UErrorCode status = U_ZERO_ERROR;
  ConverterPtr converter(ucnv_open(name, &status));
  if (U_FAILURE(status) || !converter)
    throw std::runtime_error(std::string("no ICU converter ") + name + ": " + u_errorName(status));
  // Fallbacks are one-way mappings (a look-alike byte for a character the
  // code page does not have): Windows, asked for no best fit, uses none.
  ucnv_setFallback(converter.get(), false);
  ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  if (U_FAILURE(status)) throw std::runtime_error(std::string("ICU converter ") + name + ": " + u_errorName(status));
  return converter;
}

}  // namespace

UConverter& ThreadConverter(const char* name) {
  thread_local std::map<std::string, ConverterPtr, std::less<>> converters;
  const auto found = converters.find(std::string_view(name));
  if (found != converters.end()) return *found->second;
  return *converters.emplace(name, Open(name)).first->second;
}

bool HasConverter(const char* name) noexcept {
  UErrorCode status = U_ZERO_ERROR;
  UConverter* converter = ucnv_open(name, &status);
  if (converter) ucnv_close(converter);
  return U_SUCCESS(status) && converter;
}

bool IcuEncode(UConverter& converter, char32_t codePoint, std::string& bytes) {
  if (unicode::IsSurrogate(codePoint) || codePoint > 0x10FFFF) return false;
  char16_t units[2];
  const int count = static_cast<int>(unicode::PutUtf16(units, codePoint) - units);
  char out[16];
  UErrorCode status = U_ZERO_ERROR;
  // ucnv_fromUChars resets the converter first and flushes at the end.
  const int32_t written = ucnv_fromUChars(&converter, out, sizeof out, units, count, &status);
  if (U_FAILURE(status) || written <= 0) return false;
  bytes.append(out, static_cast<std::size_t>(written));
  return true;
}

}  // namespace pelmet::encodings
