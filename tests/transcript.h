// Checks on transcripts shared by the test files.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace sagcalc::testing_support {

// Whether the transcript ends with `tail`; on failure shows how it ends.
inline testing::AssertionResult EndsWith(const std::string& text, const std::string& tail) {
  if (text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "the transcript ends with\n"
                                     << text.substr(text.size() > 200 ? text.size() - 200 : 0);
}

}  // namespace sagcalc::testing_support
