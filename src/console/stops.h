// The ways the program ends other than a normal return from the menu.
//
// Every one of them is an exception thrown from wherever the event happens and
// caught once at the entry point, which writes what is due, restores the
// terminal and returns the exit code. Nothing below the entry point exits.
#pragma once

#include <cstdint>

namespace sagcalc {

// Where a fatal stop happened: two 16-bit words, written as XXXX:XXXX in the
// run-time error report. Every statement that can fail has its own constant.
struct Site {
  std::uint16_t segment;
  std::uint16_t offset;
  friend constexpr bool operator==(Site, Site) = default;
};

// Run-time error codes of the fatal-stop report.
enum class ErrorCode : int {
  kInvalidNumber = 106,
  kDivisionByZero = 200,
  kOverflow = 205,
  kInvalidOperation = 207,
};

// A fatal stop: the report "Runtime error NNN at XXXX:XXXX." and exit NNN.
struct FatalError {
  ErrorCode code;
  Site site;
};

// Throws the fatal stop for `code` at `site`.
[[noreturn]] inline void FatalStop(ErrorCode code, Site site) { throw FatalError{code, site}; }

// The break key or a terminating signal: "^C" has been written, exit 255.
struct BreakRequested {};

// Standard input ended (or the terminal hung up) while a read was waiting.
struct InputEnded {};

// Standard output could not be written; `error` is the errno of the failure.
struct OutputFailed {
  int error;
};

}  // namespace sagcalc
