// The state equation of the wire, H2^3 + B*H2^2 - C = 0, and its scan over
// whole numbers for the second-state tension H2.
#pragma once

#include <cstdint>

#include "calc/design_loads.h"
#include "calc/source_data.h"
#include "console/console.h"
#include "console/float48.h"

namespace sagcalc {

// The scan stops at this whole number whether or not the cubic is positive.
constexpr std::int32_t kScanLimit = 100000;

struct StateCoefficients {
  Float48 K1;  // E*A*q1^2*L^2 / (H1^2*24)
  Float48 K2;  // E*A*alfa*dT - H1
  Float48 C;   // E*A*q2^2*L^2 / 24
  Float48 B;   // K1 + K2
};

struct ScanResult {
  std::int32_t H2;  // the smallest whole number where the cubic is positive, or kScanLimit
  bool root_found;  // false when not even kScanLimit makes it positive
};

// K1, K2, C and B in that order, each stored before it is used. H1 = 0 is a
// division fault (200, or 207 when the numerator is zero too).
StateCoefficients ComputeCoefficients(const SourceData& data, const DesignLoads& loads, Float48 q1, Float48 q2,
                                      Extended dT);

// Scans i = 0, 1, ... kScanLimit for the first F(i) = i^3 + i^2*B - C > 0,
// storing i^3, i^2*B and F as 48-bit values on the way.
ScanResult ScanForTension(Float48 B, Float48 C);

// Computes the coefficients, writes the equation line and scans for H2.
ScanResult SolveStateEquation(Console& console, const SourceData& data, const DesignLoads& loads, Float48 q1,
                              Float48 q2, Extended dT);

}  // namespace sagcalc
