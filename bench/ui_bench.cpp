// The whole road of a search in the desktop program, from the click on "開始" to the filled result
// list, against the same operations run headless as kestrova-cli screen runs them: the phase check,
// the screening run, and the result list with its later highs. Both run on a 4000-stock demo market,
// on two days: argument 0 is the day under the cursor at start-up (the last bar), argument 1 the day
// after the breadth ratio's lowest point (a day with many passes, so many progress texts and a long
// list). The windows run on the offscreen platform unless QT_QPA_PLATFORM names another. The desktop
// program works beside the window's thread, so its times are wall-clock times. BM_ClickToListRatio
// takes the two roads in turns, so that a machine that speeds up or slows down meanwhile weighs on
// both alike, and reports the median of the ratios.

#include <benchmark/benchmark.h>

#include "bench_market.h"

#include <QApplication>
#include <QPushButton>
#include <array>
#include <memory>
#include <vector>

#include "data/calendar.h"
#include "screening/market_phase.h"
#include "screening/result_list.h"
#include "screening/screening_run.h"
#include "ui/frm_kestrova.h"
#include "ui/frm_result.h"
#include "ui/platform/desktop.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/flex_grid.h"

namespace kestrova {
namespace {

// Confirms every announcement, as the user does on the road measured here.
class ConfirmingDialogs : public Dialogs {
 public:
  bool MessageBox(const std::string&, const std::string&, MessageButtons) override { return true; }
  std::string InputBox(const std::string&, const std::string&, const std::string& preset) override { return preset; }
  std::string SaveFileName(const std::string&, const std::string&, const std::string&) override { return {}; }
  int ChooseItem(const std::string&, const std::string&, const std::vector<std::string>&) override { return 0; }
};

QApplication& Application() {
  static int argc = 1;
  static char name[] = "ui_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    auto* created = new QApplication(argc, argv);
    PrepareApplication(*created);
    return created;
  }();
  return *app;
}

struct Market {
  Market() {
    Application();
    // The history of the searches measured, and any settings, stay with the benchmark's market.
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(files.dir() + "user-data"));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(files.dir() + "user-config"));
    ws.DataDir = files.dir();
    if (!LoadCalendar(ws.DataDir, ws.TimeFrame, ws.calendar)) std::abort();
    window = std::make_unique<frmKestrova>(ws, dialogs);
    window->show();  // draws the chart, which computes the breadth ratio and puts the cursor on the last bar
    cursorX = {ws.CursorX, static_cast<float>(DayAfterBreadthLow(ws.BreadthRatio) - 20)};
  }
  // Qt tears its own statics down before this one: the window is left to the end of the process.
  ~Market() { static_cast<void>(window.release()); }

  BenchMarket files{"ui", 4000};
  Workspace ws;
  ConfirmingDialogs dialogs;
  std::unique_ptr<frmKestrova> window;
  std::array<float, 2> cursorX{};  // the start-up day and the day after the breadth low
};

Market& DemoMarket() {
  static Market market;
  return market;
}

void CloseResultWindow(frmKestrova& window) {
  if (frmResult* result = window.ResultWindow()) result->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Clicks "開始" and returns the rows of the filled list; the list of the click before must be closed.
std::size_t ClickToListDesktop(Market& market) {
  market.window->Command1[0]->click();
  return static_cast<std::size_t>(market.window->ResultWindow()->MSFlexGrid1->Rows() - 1);
}

std::size_t ClickToListHeadless(Workspace& ws) {
  MarketPhaseCheck(ws);
  if (!ScreeningRun(ws, {}).status) std::abort();
  if (!LoadDailyCalendar(ws)) std::abort();
  ResultList list = ReadResultList(ws);
  ComputeLaterHighs(ws, list.rows, {});
  return list.rows.size();
}

Workspace HeadlessWorkspace(int day) {
  Workspace ws = DemoMarket().ws;
  ws.CursorX = DemoMarket().cursorX[day];
  return ws;
}

void BM_ClickToListDesktop(benchmark::State& state) {
  Market& market = DemoMarket();
  market.window->PlaceCursor(market.cursorX[state.range(0)]);
  std::size_t rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CloseResultWindow(*market.window);
    state.ResumeTiming();
    rows = ClickToListDesktop(market);
  }
  CloseResultWindow(*market.window);
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_ClickToListDesktop)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClickToListHeadless(benchmark::State& state) {
  Workspace ws = HeadlessWorkspace(static_cast<int>(state.range(0)));
  std::size_t rows = 0;
  for (auto _ : state) rows = ClickToListHeadless(ws);
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_ClickToListHeadless)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClickToListRatio(benchmark::State& state) {
  Market& market = DemoMarket();
  market.window->PlaceCursor(market.cursorX[state.range(0)]);
  Workspace ws = HeadlessWorkspace(static_cast<int>(state.range(0)));
  std::vector<double> desktop, headless, ratios;
  for (auto _ : state) {
    CloseResultWindow(*market.window);
    desktop.push_back(Milliseconds([&market] { ClickToListDesktop(market); }));
    headless.push_back(Milliseconds([&ws] { ClickToListHeadless(ws); }));
    ratios.push_back(desktop.back() / headless.back());
  }
  CloseResultWindow(*market.window);
  state.counters["desktop_ms"] = Median(desktop);
  state.counters["headless_ms"] = Median(headless);
  state.counters["ratio"] = Median(ratios);
}
BENCHMARK(BM_ClickToListRatio)->Arg(0)->Arg(1)->Iterations(30)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kestrova
