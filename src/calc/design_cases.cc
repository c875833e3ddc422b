#include "calc/design_cases.h"

#include <string>

#include "calc/state_equation.h"

namespace sagcalc {
namespace {

constexpr Site kSiteSagDivision{0x0005, 0x0010};
constexpr Site kSiteSag{0x0005, 0x0018};
constexpr Site kSiteLengthDivision{0x0005, 0x0020};
constexpr Site kSiteLength{0x0005, 0x0028};

constexpr Cp866Text kLoad1Label("при q1=");
constexpr Cp866Text kLoad2Label("при q2=");
constexpr Cp866Text kLengthLabel(" а длина провода равна ");
// Written after the result line when the scan stopped at its limit with the
// cubic still not positive: H2 then only says the root lies beyond it.
constexpr Cp866Text kNoRootWarning("Внимание: корень уравнения больше 100000");

constexpr DesignCase kCases[] = {
    {-40, CaseLoad::Q1, -5, CaseLoad::Q2, 35, 0, false, false,
     Cp866Text("Температура первого состояния для 1-го пункта T1="),
     Cp866Text("Температура второго состояния для 1-го пункта T2="), Cp866Text("Для первого пункта H2="),
     Cp866Text("")},
    {-5, CaseLoad::Q2, 15, CaseLoad::Q1, 20, 66, true, true,
     Cp866Text("Температура первого состояния для 2-го пункта T1="),
     Cp866Text("Температура второго состояния для 2-го пункта T2="), Cp866Text("Для второго пункта H2="),
     Cp866Text("для второго случая стрела провисания равна ")},
    {-5, CaseLoad::Q2, -5, CaseLoad::Qvert, 0, 67, true, false,
     Cp866Text("Температура первого состояния для 3-го пункта T1="),
     Cp866Text("Температура второго состояния для 3-го пункта T2="), Cp866Text("Для третьего пункта H2="),
     Cp866Text("для третьего случая стрела провисания равна")},
    {-5, CaseLoad::Q2, 40, CaseLoad::Q1, 45, 67, true, false,
     Cp866Text("Температура первого состояния для 4-го пункта T1="),
     Cp866Text("Температура второго состояния для 4-го пункта T2="), Cp866Text("Для четвёртого пункта H2="),
     Cp866Text("для четвёртого случая стрела провисания равна")},
};

Float48 LoadOf(CaseLoad load, const SourceData& data, const DesignLoads& loads) {
  switch (load) {
    case CaseLoad::Q1:
      return data.Q1;
    case CaseLoad::Q2:
      return loads.Q2;
    case CaseLoad::Qvert:
      return loads.Qvert;
  }
  return {};
}

void WriteState(Console& console, std::string_view label, std::int32_t T, std::string_view load_label, Float48 q) {
  console.Write(label);
  console.WriteInt(T);
  console.Write(load_label);
  console.WriteFixed(q);
  console.WriteLine();
}

}  // namespace

std::span<const DesignCase> DesignCases() { return kCases; }

Float48 Sag(Float48 q2, Float48 L, std::int32_t H2) {
  const Extended span = L.value();
  const auto divisor = static_cast<Extended>(8 * H2);  // a whole-number product, at most 800000
  return Float48::Store(Divide(q2.value() * (span * span), divisor, kSiteSagDivision), kSiteSag);
}

Float48 WireLength(Float48 L, Float48 f) {
  const Extended span = L.value(), sag = f.value();
  return Float48::Store(span * (Divide(sag * sag * 8, span * span * 3, kSiteLengthDivision) + 1), kSiteLength);
}

void RunDesignCase(Console& console, const DesignCase& row, const SourceData& data, const DesignLoads& loads) {
  if (row.separator_dashes > 0) {
    console.WriteLine();
    console.WriteLine(std::string(static_cast<std::size_t>(row.separator_dashes), '-'));
  }
  const Float48 q1 = LoadOf(row.q1, data, loads);
  const Float48 q2 = LoadOf(row.q2, data, loads);
  WriteState(console, row.first_state_label, row.T1, kLoad1Label, q1);
  WriteState(console, row.second_state_label, row.T2, kLoad2Label, q2);

  const ScanResult scan = SolveStateEquation(console, data, loads, q1, q2, row.dT);
  console.Write(row.result_label);
  console.WriteInt(scan.H2);
  console.WriteLine();
  if (!scan.root_found) console.WriteLine(kNoRootWarning);
  if (!row.prints_sag) return;

  // Both are computed before the line is written, so a fault stops the
  // program right after the result line.
  const Float48 f = Sag(q2, data.L, scan.H2);
  const Float48 S = row.prints_length ? WireLength(data.L, f) : Float48();
  console.Write(row.sag_label);
  console.WriteFixed(f);
  if (row.prints_length) {
    console.Write(kLengthLabel);
    console.WriteFixed(S);
  }
  console.WriteLine();
}

StageResult RunDesignCasesStage(Console& console, const SourceData& data, const DesignLoads& loads) {
  const std::span<const DesignCase> cases = DesignCases();
  RunDesignCase(console, cases.front(), data, loads);
  console.WaitEnter();  // nothing asks for it: the report pauses until Enter
  for (const DesignCase& row : cases.subspan(1)) RunDesignCase(console, row, data, loads);
  return StageResult::Continue;
}

}  // namespace sagcalc
