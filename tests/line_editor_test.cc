#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.h"

namespace sagcalc {
namespace {

// Types `keys` as one line (or until Enter) and returns the echo.
std::string Type(LineEditor& editor, const std::vector<int>& keys, bool* ended = nullptr) {
  editor.Begin();
  std::string echo;
  bool done = false;
  for (const int k : keys) {
    done = editor.Apply(k, echo);
    if (done) break;
  }
  if (ended != nullptr) *ended = done;
  return echo;
}

std::vector<int> Keys(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::vector<int> kEnter{key::kEnter};

TEST(LineEditor, TypesAndEndsWithEnter) {
  LineEditor editor;
  bool ended = false;
  EXPECT_EQ(Type(editor, Keys("12.5") + kEnter, &ended), "12.5\n");
  EXPECT_TRUE(ended);
  EXPECT_EQ(editor.Line(), "12.5");
}

TEST(LineEditor, ErasingKeys) {
  for (const int erase : {key::kBackspace, key::kCtrlS, key::kDelete}) {
    LineEditor editor;
    EXPECT_EQ(Type(editor, Keys("ab") + std::vector<int>{erase, erase, erase} + kEnter), "ab\b \b\b \b\n");
    EXPECT_EQ(editor.Line(), "");
  }
  for (const int erase_all : {key::kEsc, key::kCtrlA}) {
    LineEditor editor;
    EXPECT_EQ(Type(editor, Keys("abc") + std::vector<int>{erase_all} + Keys("7") + kEnter), "abc\b \b\b \b\b \b7\n");
    EXPECT_EQ(editor.Line(), "7");
  }
}

TEST(LineEditor, IgnoresControlAndSpecialKeys) {
  LineEditor editor;
  EXPECT_EQ(Type(editor, std::vector<int>{'1', 9, 26, 3, 0, key::kSpecial, 2, '2'} + kEnter), "12\n");
  EXPECT_EQ(editor.Line(), "12");
}

TEST(LineEditor, TakesCodePage866Letters) {
  LineEditor editor;
  Type(editor, std::vector<int>{0x80, 0xE0, 0xFF, 0xF1} + kEnter);
  EXPECT_EQ(editor.Line(), "\x80\xE0\xFF\xF1");
}

TEST(LineEditor, HoldsAtMost126Characters) {
  LineEditor editor;
  const std::string echo = Type(editor, Keys(std::string(130, '7')) + kEnter);
  EXPECT_EQ(editor.Line(), std::string(126, '7'));
  EXPECT_EQ(echo, std::string(126, '7') + "\n");
}

TEST(LineEditor, RecallsThePreviousLine) {
  LineEditor editor;
  Type(editor, Keys("12345") + kEnter);
  // Ctrl+D recalls the character at the position; Ctrl+F the rest.
  EXPECT_EQ(Type(editor, Keys("9") + std::vector<int>{key::kCtrlD} + kEnter), "92\n");
  EXPECT_EQ(editor.Line(), "92");
  // The previous line is now "92": recall stops at its length.
  EXPECT_EQ(Type(editor, std::vector<int>{key::kCtrlF, key::kCtrlD} + kEnter), "92\n");
  Type(editor, Keys("abcdef") + kEnter);
  EXPECT_EQ(Type(editor, Keys("X") + std::vector<int>{key::kCtrlF} + kEnter), "Xbcdef\n");
}

TEST(LineEditor, RecallReadsTheBufferAsOverwritten) {
  LineEditor editor;
  Type(editor, Keys("xyz") + kEnter);
  // "ab" overwrites "xy"; erasing moves back without restoring "xy".
  Type(editor, Keys("ab") + std::vector<int>{key::kBackspace, key::kBackspace, key::kCtrlF} + kEnter);
  EXPECT_EQ(editor.Line(), "abz");
}

TEST(LineEditor, NothingToRecallAtStartOrAfterAnEmptyLine) {
  LineEditor editor;
  EXPECT_EQ(Type(editor, std::vector<int>{key::kCtrlD, key::kCtrlF} + kEnter), "\n");
  Type(editor, Keys("55") + kEnter);
  Type(editor, kEnter);
  EXPECT_EQ(Type(editor, std::vector<int>{key::kCtrlF} + kEnter), "\n");
}

TEST(LineEditor, RecallStopsAtTheFullLength) {
  LineEditor editor;
  Type(editor, Keys(std::string(126, '4')) + kEnter);
  Type(editor, std::vector<int>{key::kCtrlF} + Keys("5") + kEnter);
  EXPECT_EQ(editor.Line(), std::string(126, '4'));
}

}  // namespace
}  // namespace sagcalc
