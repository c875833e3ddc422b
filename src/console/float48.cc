#include "console/float48.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace sagcalc {
namespace {

// The x87 extended layout: a 64-bit significand with an explicit leading bit,
// then 15 bits of biased exponent and the sign.
struct ExtendedBits {
  std::uint64_t significand;
  std::uint16_t sign_exponent;
};

constexpr int kBias = 16383;
constexpr int kMaxExponent = 126;  // 2^127 and above overflow

ExtendedBits BitsOf(Extended x) {
  ExtendedBits bits{};
  std::memcpy(&bits.significand, &x, sizeof bits.significand);
  std::memcpy(&bits.sign_exponent, reinterpret_cast<const char*>(&x) + 8, sizeof bits.sign_exponent);
  return bits;
}

Extended FromBits(ExtendedBits bits) {
  Extended x = 0;
  std::memcpy(&x, &bits.significand, sizeof bits.significand);
  std::memcpy(reinterpret_cast<char*>(&x) + 8, &bits.sign_exponent, sizeof bits.sign_exponent);
  return x;
}

}  // namespace

Float48 Float48::StoreEdge(Extended x, Site site) {
  ExtendedBits bits = BitsOf(x);
  const int biased = bits.sign_exponent & 0x7FFF;
  if (biased == 0x7FFF) {
    // Infinity overflows; a NaN only comes from an invalid operation.
    FatalStop(bits.significand << 1 == 0 ? ErrorCode::kOverflow : ErrorCode::kInvalidOperation, site);
  }
  int exponent = biased - kBias;
  if (exponent > kMaxExponent) FatalStop(ErrorCode::kOverflow, site);
  // The rounding carried out of the significand: 1.000... times the next power.
  if (++exponent > kMaxExponent) FatalStop(ErrorCode::kOverflow, site);
  bits.significand = std::uint64_t{1} << 63;
  bits.sign_exponent = static_cast<std::uint16_t>((bits.sign_exponent & 0x8000) | (exponent + kBias));
  return Float48(FromBits(bits));
}

Extended Divide(Extended a, Extended b, Site site) {
  if (b == 0) FatalStop(a == 0 ? ErrorCode::kInvalidOperation : ErrorCode::kDivisionByZero, site);
  return a / b;
}

Extended SquareRoot(Extended x, Site site) {
  if (x < 0) FatalStop(ErrorCode::kInvalidOperation, site);
  return std::sqrt(x);
}

}  // namespace sagcalc
