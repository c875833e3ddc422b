#include "console/line_editor.h"

#include "console/keys.h"

namespace sagcalc {

void LineEditor::Append(unsigned char c, std::string& echo) {
  if (position_ == kMaxLength) return;  // further characters are ignored
  buffer_[position_++] = c;
  echo += static_cast<char>(c);
}

void LineEditor::EraseOne(std::string& echo) {
  if (position_ == 0) return;
  --position_;
  echo += "\b \b";
}

bool LineEditor::RecallOne(std::string& echo) {
  if (position_ >= previous_length_ || !Printable(buffer_[position_])) return false;
  echo += static_cast<char>(buffer_[position_]);
  ++position_;
  return true;
}

bool LineEditor::Apply(int key, std::string& echo) {
  switch (key) {
    case key::kEnter:
      buffer_[position_] = '\r';
      buffer_[position_ + 1] = '\n';
      previous_length_ = position_;
      echo += '\n';
      return true;
    case key::kBackspace:
    case key::kCtrlS:
    case key::kDelete:
      EraseOne(echo);
      return false;
    case key::kEsc:
    case key::kCtrlA:
      while (position_ > 0) EraseOne(echo);
      return false;
    case key::kCtrlD:
      RecallOne(echo);
      return false;
    case key::kCtrlF:
      while (RecallOne(echo)) {
      }
      return false;
    default:
      if (key >= 0 && key <= 255 && Printable(static_cast<unsigned char>(key))) {
        Append(static_cast<unsigned char>(key), echo);
      }
      return false;  // other control characters and special keys
  }
}

}  // namespace sagcalc
