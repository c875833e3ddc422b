#include "console/float48.h"

#include <cmath>

namespace sagcalc {

Float48 Float48::StoreEdge(Extended x, int exponent, Site site) {
  // A NaN only comes from an invalid operation; an infinity has an exponent
  // far above the range and overflows with the rest.
  if (std::isnan(x)) FatalStop(ErrorCode::kInvalidOperation, site);
  // Reached with 2^127 or more, or with a rounding that carried out of the
  // significand, which makes the magnitude 2^(exponent + 1): at exponent 126
  // that is 2^127, too large after rounding.
  if (exponent >= 126) FatalStop(ErrorCode::kOverflow, site);
  return Float48(std::copysign(std::ldexp(Extended{1}, exponent + 1), x));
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
