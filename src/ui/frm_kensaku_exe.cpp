/*
 * Shows three progress labels while ScreeningRun works on the workspace. Run hands ScreeningRun
 * one callback per label; each callback puts an (index, text) pair into a HandOver. RunBeside
 * hands each pair to ShowText on the window's side, and returns what the search returns.
 */
#include "ui/frm_kensaku_exe.h"

#include "ui/platform/desktop.h"
#include "ui/platform/hand_over.h"

namespace kestrova {

namespace {

constexpr std::array<const char*, 3> kDesignTexts = {"日付", "進行中銘柄", "合格銘柄"};
constexpr std::array<int, 3> kLabelTops = {120, 480, 840};

struct LabelText {
  int index = 0;
  std::string text;
};

}  // namespace

frmKensakuExe::frmKensakuExe(Workspace& ws, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint),
      ws_(ws) {
  setWindowTitle("検索実行中");
  setFixedSize(TwipSize(5295, 1275));
  SetBackColor(this, QColor(255, 255, 192));
  for (std::size_t Index = 0; Index < Label1.size(); ++Index) {
    Label1[Index] = new ProgressLabel(kDesignTexts[Index], this);
    // The labels stand 360 twips apart (tops 120, 480, 840), each 255 tall.
    Label1[Index]->setGeometry(TwipRect(120, kLabelTops[Index], 5055, 255));
    SetBackColor(Label1[Index], QColor(255, 192, 192));
  }
}

ScreeningOutcome frmKensakuExe::Run() {
  CentreOnScreen(this);
  ShowNow(this);
  auto search = [this](HandOver<LabelText>& texts) {
    // label(i) makes a setter bound to label i. ScreeningRun gets them in order: date, current
    // stock, passed stock.
    auto label = [&texts](int Index) { return [&texts, Index](const std::string& text) { texts.Put({Index, text}); }; };
    return ScreeningRun(ws_, {label(0), label(1), label(2)});
  };
  return RunBeside<LabelText>(search, [this](const LabelText& shown) { ShowText(shown.index, shown.text); });
}

void frmKensakuExe::ShowText(int Index, const std::string& text) {
  Label1[Index]->setText(QString::fromStdString(text));
}

}  // namespace kestrova
