// The key list (F1): every key of the window and what it does (Workbench.h).
#include "Workbench.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "Inspector.h"
#include "WorkbenchLayout.h"
#include "export/capture.h"
#include "vcl/clipbrd.h"
#include "vcl/filedlg.h"
#include "vcl/translate.h"

using namespace workbench;

// ---------------------------------------------------------------------------
// TKeyListForm

std::vector<std::pair<std::string, std::string>> TKeyListForm::Keys() {
  // Rows are shown in this order, the key first and its effect second. Tr runs on each call, so
  // the texts are looked up when the list is asked for. A row only describes a key and binds
  // nothing.
  return {
      {"F1", Tr("Workbench", "このキー一覧")},
      {"Ctrl+,", Tr("Workbench", "アウトラインの設定")},
      {"Ctrl+Shift+E", Tr("Workbench", "書き出し")},
      {"Ctrl+O", Tr("Workbench", "フォントファイルを開く")},
      {"Alt+Left", Tr("Workbench", "前の倍率と位置に戻る")},
      {"+ / -", Tr("Workbench", "拡大 / 縮小")},
      {Tr("Workbench", "ホイール"), Tr("Workbench", "マウスの位置で拡大・縮小 (Shift: 横に移動)")},
      {"F", Tr("Workbench", "行全体を表示")},
      {"1 / 0", Tr("Workbench", "等倍")},
      {"Home / End", Tr("Workbench", "行頭へ / 行末へ")},
      {"PageUp / PageDown", Tr("Workbench", "横に移動")},
      {Tr("Workbench", "矢印キー"), Tr("Workbench", "移動 (点を固定中: 前後の点へ)")},
      {Tr("Workbench", "Ctrl+矢印キー"), Tr("Workbench", "移動")},
      {Tr("Workbench", "クリック"), Tr("Workbench", "点を固定 / 解除")},
      {Tr("Workbench", "ドラッグ"), Tr("Workbench", "移動")},
      {"Esc", Tr("Workbench", "固定を解除")},
      {"N", Tr("Workbench", "点の番号")},
      {"D", Tr("Workbench", "図形の始点と向き")},
      {"H", Tr("Workbench", "ベジェのハンドル")},
      {"M", Tr("Workbench", "基準線とグリフの枠")},
      {"B", Tr("Workbench", "色覚に配慮したマーカー")},
      {"Ctrl+C", Tr("Workbench", "点の一覧と SVG をコピー")},
      {Tr("Workbench", "右クリック"), Tr("Workbench", "メニュー")},
  };
}

TKeyListForm::TKeyListForm(TComponent* AOwner) : TForm(AOwner) {
  SetCaption(Tr("Workbench", "キー一覧"));
  std::string text;
  // One line per entry, with a tab between key and effect. A line break inside an entry would add
  // a line that the height below does not count.
  for (const auto& [key, what] : Keys()) text += key + "\t" + what + "\n";
  List = add<TLabel>(this, 12, 12, 400, 13);
  List->SetCaption(text);
  // The height follows the number of entries, 18 pixels each plus 32 for margins: 23 entries give
  // 23 * 18 + 32 = 446, before the frame is added. The width is fixed, so a longer text does not
  // widen the window.
  SetBounds(260, 120, 440 + kFrameWidth, static_cast<int>(Keys().size()) * 18 + 32 + kFrameHeight);
}
