// measure() + print() as the saying display calls them on each timer tick.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "toolkit/graphics/image.h"
#include "toolkit/text/text_engine.h"

namespace {

using toolkit::Font;
using toolkit::Image;
using toolkit::TextEngine;
using toolkit::TextExtent;

constexpr double kDpi = 96;  // a 3840 x 2160 screen as X reports it

// Three lines of 15 characters, as the display shows a long saying.
const std::string kThreeLines =
    "「花は盛りに、月は隈なきを」\r\n"
    "のみ見るものかは。雨に向ひて月を\r\n"
    "恋ひ、垂れこめて春の行方知らぬも";
const std::string kOneLine = "一期一会（いちごいちえ）ー！";
// Vertical forms of dashes and ellipses, and Latin lying on its side.
const std::string kMixedLine = "「Typography」…―ぁゃ A1 ～";

// Other sayings, more than the engine keeps laid out, so that each call shapes.
const std::array<std::string, 12> kSayings = {
    "石の上にも三年",       "猿も木から落ちる", "七転び八起き",         "急がば回れ",
    "塵も積もれば山となる", "花より団子",       "笑う門には福来る",     "井の中の蛙大海を知らず",
    "百聞は一見にしかず",   "雨降って地固まる", "好きこそ物の上手なれ", "時は金なり"};

Font MakeFont(const char* name, float points) {
  Font font;
  font.Name = name;
  font.Size = points;
  return font;
}

void MeasureAndPrint(benchmark::State& state, const Font& font, const std::string& text) {
  TextEngine engine;
  const TextExtent extent = engine.measure(font, text, kDpi);
  Image image(extent.width, extent.height, 0xFFFFFF);
  for (auto _ : state) {
    const TextExtent e = engine.measure(font, text, kDpi);
    image.fill(0xFFFFFF);
    benchmark::DoNotOptimize(engine.print(image, 0, 0, font, 0x000000, text, kDpi) + e.width);
  }
  state.counters["width"] = extent.width;
  state.counters["height"] = extent.height;
}

void BM_ThreeLines72ptVertical(benchmark::State& state) {
  MeasureAndPrint(state, MakeFont("@ＭＳ Ｐ明朝", 72), kThreeLines);
}
BENCHMARK(BM_ThreeLines72ptVertical)->Unit(benchmark::kMillisecond);

void BM_ThreeLines72ptPlain(benchmark::State& state) {
  MeasureAndPrint(state, MakeFont("ＭＳ Ｐ明朝", 72), kThreeLines);
}
BENCHMARK(BM_ThreeLines72ptPlain)->Unit(benchmark::kMillisecond);

void BM_OneLine36ptVertical(benchmark::State& state) {
  MeasureAndPrint(state, MakeFont("@ＭＳ Ｐ明朝", 36), kOneLine);
}
BENCHMARK(BM_OneLine36ptVertical)->Unit(benchmark::kMillisecond);

void BM_MixedLine36ptVertical(benchmark::State& state) {
  MeasureAndPrint(state, MakeFont("@ＭＳ Ｐ明朝", 36), kMixedLine);
}
BENCHMARK(BM_MixedLine36ptVertical)->Unit(benchmark::kMillisecond);

// A new saying on every call: nothing laid out is reused, faces and glyphs are.
void BM_NewSaying72ptVertical(benchmark::State& state) {
  TextEngine engine;
  const Font font = MakeFont("@ＭＳ Ｐ明朝", 72);
  Image image(1440, 400, 0xFFFFFF);
  std::size_t next = 0;
  for (auto _ : state) {
    const std::string& text = kSayings[next++ % kSayings.size()];
    const TextExtent e = engine.measure(font, text, kDpi);
    image.fill(0xFFFFFF);
    benchmark::DoNotOptimize(engine.print(image, 0, 0, font, 0x000000, text, kDpi) + e.width);
  }
}
BENCHMARK(BM_NewSaying72ptVertical)->Unit(benchmark::kMillisecond);

// The first call of a program: fontconfig set-up, font sort, glyph rendering.
void BM_ColdEngine(benchmark::State& state) {
  const Font font = MakeFont("@ＭＳ Ｐ明朝", 72);
  for (auto _ : state) {
    TextEngine engine;
    const TextExtent e = engine.measure(font, kThreeLines, kDpi);
    Image image(e.width, e.height, 0xFFFFFF);
    benchmark::DoNotOptimize(engine.print(image, 0, 0, font, 0x000000, kThreeLines, kDpi));
  }
}
BENCHMARK(BM_ColdEngine)->Unit(benchmark::kMillisecond);

}  // namespace
