#pragma once
// Emscripten 3.1.6's libc++ has no floating-point std::to_chars, and the game
// formats a float with it in a log line. This is the standard's plain form:
// the shortest digits that read back as the same float, fixed or exponent
// form, whichever is shorter (fixed on a tie), so the lines read exactly as a
// native run's. Force-included into the web build only.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace bah_compat {

inline std::to_chars_result shortestFloat(char* first, char* last, float value) {
  char out[64];
  int n = 0;
  if (std::isnan(value)) {
    n = std::snprintf(out, sizeof out, "%s", std::signbit(value) ? "-nan" : "nan");
  } else if (std::isinf(value)) {
    n = std::snprintf(out, sizeof out, "%s", value < 0 ? "-inf" : "inf");
  } else if (value == 0) {
    n = std::snprintf(out, sizeof out, "%s", std::signbit(value) ? "-0" : "0");
  } else {
    char e[32];
    for (int p = 0; p <= 9; ++p) {
      std::snprintf(e, sizeof e, "%.*e", p, static_cast<double>(value));
      if (std::strtof(e, nullptr) == value) break;
    }
    // e: [-]d[.ddd]e±XX
    const char* s = e;
    const bool negative = *s == '-';
    if (negative) ++s;
    char digits[16];
    int nd = 0;
    for (; *s && *s != 'e'; ++s)
      if (*s != '.') digits[nd++] = *s;
    while (nd > 1 && digits[nd - 1] == '0') --nd;
    const int exp = std::atoi(s + 1);
    char sci[40], fixed[64];
    int ns = 0, nf = 0;
    if (negative) sci[ns++] = '-', fixed[nf++] = '-';
    sci[ns++] = digits[0];
    if (nd > 1) {
      sci[ns++] = '.';
      for (int i = 1; i < nd; ++i) sci[ns++] = digits[i];
    }
    ns += std::snprintf(sci + ns, sizeof sci - ns, "e%c%02d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
    if (exp >= nd - 1) {
      // No fraction: the float's own whole value, digit for digit.
      nf += std::snprintf(fixed + nf, sizeof fixed - nf, "%.0f", static_cast<double>(std::fabs(value)));
    } else if (exp >= 0) {
      for (int i = 0; i < nd || i <= exp; ++i) {
        if (i == exp + 1) fixed[nf++] = '.';
        fixed[nf++] = i < nd ? digits[i] : '0';
        if (nf > 60) break;
      }
    } else {
      fixed[nf++] = '0';
      fixed[nf++] = '.';
      for (int i = 0; i < -exp - 1 && nf < 60; ++i) fixed[nf++] = '0';
      for (int i = 0; i < nd; ++i) fixed[nf++] = digits[i];
    }
    const bool useFixed = nf <= ns;
    n = useFixed ? nf : ns;
    std::memcpy(out, useFixed ? fixed : sci, static_cast<std::size_t>(n));
  }
  if (last - first < n) return {last, std::errc::value_too_large};
  std::memcpy(first, out, static_cast<std::size_t>(n));
  return {first + n, std::errc()};
}

}  // namespace bah_compat

#if defined(__EMSCRIPTEN__) && defined(_LIBCPP_VERSION)
namespace std {
inline to_chars_result to_chars(char* first, char* last, float value) {
  return bah_compat::shortestFloat(first, last, value);
}
}  // namespace std
#endif
