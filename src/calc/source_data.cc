#include "calc/source_data.h"

#include "console/cp866.h"

namespace sagcalc {
namespace {

struct Prompt {
  Float48 SourceData::*field;
  Cp866Text text;
  Site site;
};

constexpr Prompt kPrompts[] = {
    {&SourceData::A, Cp866Text("Введите сечение провода А,м2: "), {0x0002, 0x0010}},
    {&SourceData::L, Cp866Text("Введите расстояние между опорами L,м: "), {0x0002, 0x0020}},
    {&SourceData::P, Cp866Text("Введите скоростной напор ветра P,Н/м2: "), {0x0002, 0x0030}},
    {&SourceData::dL, Cp866Text("Введите толщину слоя льда dL,м: "), {0x0002, 0x0040}},
    {&SourceData::D, Cp866Text("Введите расчётный диаметр провода D,м: "), {0x0002, 0x0050}},
    {&SourceData::Q1, Cp866Text("Введите расчётный вес провода Q1,Н: "), {0x0002, 0x0060}},
    {&SourceData::sigma, Cp866Text("Введите допустимое напряжение sigma,Н/м2: "), {0x0002, 0x0070}},
    {&SourceData::E, Cp866Text("Введите модуль упругости E,Н/м2: "), {0x0002, 0x0080}},
    {&SourceData::alfa, Cp866Text("Введите температурный коэффициент alfa: "), {0x0002, 0x0090}},
};

constexpr Cp866Text kReentryQuestion("Хотите ввести данные заново ? 1-yes 2-no ");
constexpr Cp866Text kVersionLine("Version 0.1");

}  // namespace

void ReadSourceData(Console& console, SourceData& data) {
  console.ClearScreen();
  for (const Prompt& prompt : kPrompts) {
    console.Write(prompt.text);
    data.*prompt.field = console.ReadRealLine(prompt.site);
  }
}

StageResult RunSourceDataStage(Console& console, SourceData& data) {
  ReadSourceData(console, data);
  console.WriteLine(kReentryQuestion);
  switch (console.GetKey()) {
    case '1':
      return StageResult::BackToMenu;
    case '2':
      console.WriteLine(kVersionLine);
      return StageResult::Continue;
    default:
      return StageResult::Continue;
  }
}

}  // namespace sagcalc
