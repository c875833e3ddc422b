// What a calculation stage tells program flow.
#pragma once

namespace sagcalc {

enum class StageResult { Continue, BackToMenu };

}  // namespace sagcalc
