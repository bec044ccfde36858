// Drawing, turning and fading on the headless backend, at the sizes the saver
// meets on a large screen.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <random>

#include "display/quarter_turn.h"
#include "support/app_fixture.h"

namespace {

using testing_support::App;

const toolkit::ScreenMetrics k4k{.width_px = 3840, .height_px = 2160, .dpi_x = 96, .dpi_y = 96};

// Runs the drawing tick again and again: each run re-arms Timer1 and steps to it.
// Random order, the default, among a few sayings: few ticks find the layout of
// the one before.
void draw_ticks(benchmark::State& state, const std::vector<std::string>& sayings, const char* size,
                const char* appear = "1") {
  App app("/s", k4k);
  app.write_words(sayings);
  app.set("fontsize", size);
  app.set("appear", appear);
  if (app.start() != 0 || app.runtime.ended()) {
    state.SkipWithError("the display did not start");
    return;
  }
  sorazumi::MainForm& f = app.form();
  for (auto _ : state) {
    state.PauseTiming();
    f.Timerfadein.Enabled(false);
    f.Timer1.Enabled(true);
    state.ResumeTiming();
    app.backend.step();
    if (app.runtime.ended()) return state.SkipWithError("the drawing ended the program");
  }
  state.counters["width_px"] = f.Picture1.image().width();
  state.counters["height_px"] = f.Picture1.image().height();
}

void BM_DrawTick_ThreeLines72pt(benchmark::State& state) {
  draw_ticks(
      state,
      {"花は桜木人は武士、柳は緑花は紅→石の上にも三年、急がば回れ。→知らぬが仏、言わぬが花ー",
       "七転び八起き、猿も木から落ちる→雨降って地固まる。塵も積もれば→（山となる）「情けは人の為」",
       "急いては事を仕損じる、急がば回れ→一寸の虫にも五分の魂、ですね→百聞は一見に如かず、百見は"
       "…",
       "出る杭は打たれる、良薬は口に苦し→覆水盆に返らず、後悔先に立たず→笑う門には福来たる、です",
       "郷に入っては郷に従え、案ずるより→産むが易し、明日は明日の風が吹→く。ちりも積もれば山となる",
       "早起きは三文の徳、時は金なりとも→言う。能ある鷹は爪を隠す、ものだ→弘法にも筆の誤り、猿も木",
       "犬も歩けば棒に当たる、論より証拠→花より団子、憎まれっ子世に憚る→骨折り損のくたびれ儲け、だ",
       "二兎を追う者は一兎をも得ず、まあ→千里の道も一歩から、ゆっくりと→可愛い子には旅をさせよ、"
       "と"},
      "72");
}
BENCHMARK(BM_DrawTick_ThreeLines72pt)->Unit(benchmark::kMillisecond);

void BM_DrawTick_OneLine36pt(benchmark::State& state) {
  draw_ticks(state,
             {"継続は力なり", "急がば回れ！", "石の上にも三年", "猿も木から落ちる", "花より団子",
              "塵も積もれば山となる", "七転び八起き", "論より証拠"},
             "36");
}
BENCHMARK(BM_DrawTick_OneLine36pt)->Unit(benchmark::kMillisecond);

// The same saying at every tick: the pictures keep their sizes, so what is
// measured is the drawing alone, without the allocator's share.
void BM_DrawTick_SameSaying72pt(benchmark::State& state) {
  draw_ticks(state,
             {"花は桜木人は武士、柳は緑花は紅→石の上にも三年、急がば回れ。→知らぬが仏、言わぬが花"},
             "72");
}
BENCHMARK(BM_DrawTick_SameSaying72pt)->Unit(benchmark::kMillisecond);

// A line of 60 characters at 72 points stands higher than the screen.
void BM_DrawTick_HigherThanTheScreen(benchmark::State& state) {
  std::vector<std::string> sayings;
  for (const char* c : {"一", "二", "三", "四"}) {
    std::string s;
    for (int i = 0; i < 60; ++i) s += c;
    sayings.push_back(s);
  }
  draw_ticks(state, sayings, "72");
}
BENCHMARK(BM_DrawTick_HigherThanTheScreen)->Unit(benchmark::kMillisecond);

// 400 characters at 72 points: longer than an image can be.
void BM_DrawTick_FourHundredCharacters72pt(benchmark::State& state) {
  std::vector<std::string> sayings;
  for (const char* c : {"一", "二"}) {
    std::string s;
    for (int i = 0; i < 400; ++i) s += c;
    sayings.push_back(s);
  }
  draw_ticks(state, sayings, "72");
}
BENCHMARK(BM_DrawTick_FourHundredCharacters72pt)->Unit(benchmark::kMillisecond);

// One saying of 100 MB (UTF-8), one line: laid out only as far as a screen
// shows it. Its own run shows the memory: --benchmark_filter=HundredMegabytes.
void BM_DrawTick_AHundredMegabytes(benchmark::State& state) {
  std::string s;
  s.reserve(100'000'000);
  while (s.size() + 3 <= 100'000'000) s += "永";
  draw_ticks(state, {s}, "36");
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024;
}
BENCHMARK(BM_DrawTick_AHundredMegabytes)->Unit(benchmark::kMillisecond)->Iterations(5);

// Nine sayings of 11 MB, each beyond what is laid out, in list order: more
// than the engine keeps laid out, so that every tick lays one out.
void BM_DrawTick_NineSayingsOfElevenMegabytes(benchmark::State& state) {
  std::vector<std::string> sayings;
  for (const char* c : {"一", "二", "三", "四", "五", "六", "七", "八", "九"}) {
    std::string s;
    s.reserve(11'000'000);
    while (s.size() + 3 <= 11'000'000) s += c;
    sayings.push_back(std::move(s));
  }
  draw_ticks(state, sayings, "36", "2");
}
BENCHMARK(BM_DrawTick_NineSayingsOfElevenMegabytes)->Unit(benchmark::kMillisecond)->Iterations(18);

// The turn of a drawing of about three 72-point lines of 15 characters, between
// the display window's own picture boxes.
constexpr int kSrcW = 1440;
constexpr int kSrcH = 288;

struct TurnBoxes {
  App app{"/s"};
  bool ready = false;
  TurnBoxes() {
    app.write_words({"心"});
    if (app.start() != 0 || app.runtime.ended()) return;
    sorazumi::MainForm& f = app.form();
    const float tx = app.runtime.screen().TwipsPerPixelX();
    const float ty = app.runtime.screen().TwipsPerPixelY();
    f.Picture2.Width(kSrcW * tx);
    f.Picture2.Height(kSrcH * ty);
    f.Picture1.Width(kSrcH * tx);
    f.Picture1.Height(kSrcW * ty);
    std::mt19937 rng(7);
    toolkit::Image& img = f.Picture2.image_for_drawing();
    for (int y = 0; y < img.height(); ++y) {
      std::uint32_t* row = img.row(y);
      for (int x = 0; x < img.width(); ++x) row[x] = rng() & 0xFFFFFF;
    }
    img.changed();
    ready = true;
  }
};

void BM_QuarterTurn_WholeImage(benchmark::State& state) {
  TurnBoxes boxes;
  if (!boxes.ready) return state.SkipWithError("the display did not start");
  sorazumi::MainForm& f = boxes.app.form();
  for (auto _ : state) {
    sorazumi::QuarterTurnCopy(f.Picture1.image_for_drawing(), f.Picture2.image(), kSrcH, kSrcW,
                              kSrcH);
    benchmark::DoNotOptimize(f.Picture1.image().surface());
  }
}
BENCHMARK(BM_QuarterTurn_WholeImage)->Unit(benchmark::kMillisecond);

// The baseline: the same turn as one 1 x 1 pixel copy between the boxes a pixel.
void BM_QuarterTurn_PerPixelCopies(benchmark::State& state) {
  TurnBoxes boxes;
  if (!boxes.ready) return state.SkipWithError("the display did not start");
  sorazumi::MainForm& f = boxes.app.form();
  const float wd = kSrcH, hd = kSrcW, hs = kSrcH;
  for (auto _ : state) {
    for (float x = 0; x <= wd; x += 1)
      for (float y = 0; y <= hd; y += 1)
        toolkit::BitBlt(f.Picture1.hDC(), static_cast<int>(x), static_cast<int>(y), 1, 1,
                        f.Picture2.hDC(), static_cast<int>(y),
                        static_cast<int>(std::nearbyint(hs - 1 - x)), toolkit::SRCCOPY);
    benchmark::DoNotOptimize(f.Picture1.image().surface());
  }
}
BENCHMARK(BM_QuarterTurn_PerPixelCopies)->Unit(benchmark::kMillisecond);

// One fade tick (mask, copy, AND, move) on a 1000 x 300 pixel display picture.
void BM_FadeTick_1000x300(benchmark::State& state) {
  App app("/s");
  app.write_words({"心"});
  if (app.start() != 0 || app.runtime.ended()) {
    state.SkipWithError("the display did not start");
    return;
  }
  sorazumi::MainForm& f = app.form();
  const float tx = app.runtime.screen().TwipsPerPixelX();
  const float ty = app.runtime.screen().TwipsPerPixelY();
  for (toolkit::PictureBox* box : {&f.Picture1, &f.Picture3, &f.Picture4}) {
    box->Width(1000 * tx);
    box->Height(300 * ty);
  }
  // Ink everywhere but one pixel: a saying's picture, not a uniform one.
  f.Picture1.image_for_drawing().fill(0xFFFFFF);
  f.Picture1.image_for_drawing().set_pixel(0, 0, 0);
  f.Timer1.Enabled(false);
  f.Timerfadein.Enabled(true);
  toolkit::HeadlessWindow* w = app.display_window();
  for (auto _ : state) {
    state.PauseTiming();
    f.color_Per = 0.5;
    f.Picture3.BackColor(0);
    w->invalidated.clear();
    state.ResumeTiming();
    app.backend.step();
  }
  state.counters["repainted_px"] =
      w->invalidated.empty() ? 0 : w->invalidated.back().width * w->invalidated.back().height;
}
BENCHMARK(BM_FadeTick_1000x300)->Unit(benchmark::kMicrosecond);

}  // namespace
