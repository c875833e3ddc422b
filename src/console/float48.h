// Float48: the 48-bit real in which the program stores every value.
//
// A sign, an 8-bit exponent and a 40-bit significand with an implicit leading
// bit; magnitudes from 2^-128 to just below 2^127, zero, and nothing else (no
// infinities, no NaN, no negative zero). Expressions are evaluated in the
// 80-bit extended format and rounded to 48 bits only when a value is stored.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>

#include "console/stops.h"

namespace sagcalc {

// All arithmetic is done in x87 80-bit extended precision; a long double with
// any other significand would compute other numbers, so refuse to build.
static_assert(std::numeric_limits<long double>::digits == 64,
              "sagcalc needs a long double with a 64-bit significand (x87 extended)");

using Extended = long double;

class Float48 {
 public:
  constexpr Float48() = default;

  // Rounds an extended value to 48 bits: the top 40 bits of the significand,
  // rounded half away from zero on the first dropped bit, with a carry into
  // the exponent. Below 2^-128 in magnitude the result is zero; 2^127 or more,
  // before or after rounding, is a fatal overflow stop (205) at `site`, and a
  // NaN an invalid-operation stop (207).
  static Float48 Store(Extended x, Site site) {
    // The x87 layout: a 64-bit significand with an explicit leading bit, then
    // the sign and 15 bits of exponent biased by 16383.
    std::uint64_t significand;
    std::uint16_t sign_exponent;
    std::memcpy(&significand, &x, sizeof significand);
    std::memcpy(&sign_exponent, reinterpret_cast<const char*>(&x) + 8, sizeof sign_exponent);
    const int exponent = (sign_exponent & 0x7FFF) - 16383;
    // Zero, denormals and anything below 2^-128 are stored as (positive) zero.
    if (exponent < -128 || significand == 0) return Float48();
    // Keep the top 40 bits, adding the first dropped bit (bit 23): a tie goes
    // up in magnitude. A carry out of the significand, 2^127 or more, an
    // infinity or a NaN take the slow path.
    const std::uint64_t sum = significand + (std::uint64_t{1} << 23);
    if (exponent > 126 || sum < significand) [[unlikely]] {
      return StoreEdge(x, exponent, site);
    }
    significand = sum & ~((std::uint64_t{1} << 24) - 1);
    std::memcpy(&x, &significand, sizeof significand);
    return Float48(x);
  }

  // The stored value, exactly, as an extended number.
  constexpr Extended value() const { return value_; }

  friend constexpr bool operator==(Float48, Float48) = default;

 private:
  constexpr explicit Float48(Extended exact) : value_(exact) {}
  // Rounding that carries into the exponent, overflow, infinity and NaN;
  // `exponent` is x's unbiased binary exponent.
  static Float48 StoreEdge(Extended x, int exponent, Site site);
  Extended value_ = 0;
};

// Arithmetic with the fault checks of the run-time system. Operands and
// results are extended; only the faults are checked here.

// a / b; a zero divisor stops with 200, or with 207 when a is zero too.
Extended Divide(Extended a, Extended b, Site site);

// The square root; a negative operand stops with 207.
Extended SquareRoot(Extended x, Site site);

}  // namespace sagcalc
