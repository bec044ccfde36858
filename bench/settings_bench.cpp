// Editing a full word list in the settings dialog, on the headless backend:
// 32,766 entries of 20 characters, one short of the most the file can count.
#include <benchmark/benchmark.h>

#include "sample_sayings.h"

#include <cstdlib>

#include "support/app_fixture.h"

namespace {

using testing_support::App;

const bool kJapanese = (::setenv("LC_ALL", "ja_JP.UTF-8", 1), true);

struct OpenDialog {
  explicit OpenDialog(std::size_t entries) {
    app.write_words(bench::Sayings(entries));
    app.start();
  }
  bool ok() const { return !app.runtime.ended() && window(); }
  sorazumi::SETTEI& dialog() { return app.module1.settei(); }
  toolkit::HeadlessWindow* window() const { return app.backend.window_titled("設定"); }
  toolkit::HeadlessControl& widget(const char* name) { return *window()->control(name); }

  App app{""};
};

void BM_AddOneEntry(benchmark::State& state) {
  OpenDialog d(32766);
  if (!d.ok()) return state.SkipWithError("the dialog did not open");
  const std::string word = bench::Sayings(32767).back();
  for (auto _ : state) {
    d.widget("Text_text").type(word);
    d.widget("Cmd_Add").click();  // the entry reaches the widget when the handler ends
    state.PauseTiming();
    d.dialog().List_Words.RemoveItem(0);
    d.dialog().flush_changes();
    state.ResumeTiming();
  }
  state.counters["entries"] = static_cast<double>(d.dialog().List_Words.size() + 1);
}
BENCHMARK(BM_AddOneEntry)->Unit(benchmark::kMillisecond);

void BM_DeleteThousandSelected(benchmark::State& state) {
  OpenDialog d(32766);
  if (!d.ok()) return state.SkipWithError("the dialog did not open");
  toolkit::ListBox& list = d.dialog().List_Words;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::string> removed;
    // A thousand entries spread over the list, the way control-clicks pick them.
    for (long i = 0; i < 1000; ++i) {
      const long index = i * 32 + 5;
      list.Selected(index, true);
      removed.push_back(list.List(index));
    }
    list.ListIndex(5);
    d.dialog().flush_changes();
    state.ResumeTiming();

    d.widget("Cmd_Del").click();

    state.PauseTiming();
    if (list.size() != 32766 - 1000) state.SkipWithError("the delete removed the wrong entries");
    for (const std::string& w : removed) list.AddItem(w);
    d.dialog().flush_changes();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DeleteThousandSelected)->Unit(benchmark::kMillisecond);

// Opening the dialog: the display window's load and the dialog's own read.
void BM_OpenDialog(benchmark::State& state) {
  const std::vector<std::string> words = bench::Sayings(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    auto app = std::make_unique<App>("");
    app->write_words(words);
    state.ResumeTiming();
    app->start();
    benchmark::DoNotOptimize(app->module1.settei().List_Words.size());
    state.PauseTiming();
    app.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenDialog)->Arg(14)->Arg(32767)->Unit(benchmark::kMillisecond);

}  // namespace
