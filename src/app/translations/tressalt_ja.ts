<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>Inspector</name>
    <message>
        <source>右クリック: メニュー (拡大・重ね表示・保存・設定)
F1: キー一覧</source>
        <translation>右クリック: メニュー (拡大・重ね表示・保存・設定)
F1: キー一覧</translation>
    </message>
    <message>
        <source>点の番号</source>
        <translation>点の番号</translation>
    </message>
    <message>
        <source>図形の始点と向き</source>
        <translation>図形の始点と向き</translation>
    </message>
    <message>
        <source>ベジェのハンドル</source>
        <translation>ベジェのハンドル</translation>
    </message>
    <message>
        <source>基準線とグリフの枠</source>
        <translation>基準線とグリフの枠</translation>
    </message>
    <message>
        <source>色覚に配慮したマーカー</source>
        <translation>色覚に配慮したマーカー</translation>
    </message>
    <message>
        <source>拡大</source>
        <translation>拡大</translation>
    </message>
    <message>
        <source>縮小</source>
        <translation>縮小</translation>
    </message>
    <message>
        <source>行全体を表示</source>
        <translation>行全体を表示</translation>
    </message>
    <message>
        <source>等倍</source>
        <translation>等倍</translation>
    </message>
    <message>
        <source>行頭へ</source>
        <translation>行頭へ</translation>
    </message>
    <message>
        <source>行末へ</source>
        <translation>行末へ</translation>
    </message>
    <message>
        <source>戻る</source>
        <translation>戻る</translation>
    </message>
    <message>
        <source>SVG で保存...</source>
        <translation>SVG で保存...</translation>
    </message>
    <message>
        <source>SVG で保存</source>
        <translation>SVG で保存</translation>
    </message>
    <message>
        <source>SVG 画像 (*.svg)|*.svg</source>
        <translation>SVG 画像 (*.svg)|*.svg</translation>
    </message>
    <message>
        <source>PNG で保存</source>
        <translation>PNG で保存</translation>
    </message>
    <message>
        <source> 倍...</source>
        <translation> 倍...</translation>
    </message>
    <message>
        <source>PNG 画像 (*.png)|*.png</source>
        <translation>PNG 画像 (*.png)|*.png</translation>
    </message>
    <message>
        <source>JSON で保存...</source>
        <translation>JSON で保存...</translation>
    </message>
    <message>
        <source>JSON で保存</source>
        <translation>JSON で保存</translation>
    </message>
    <message>
        <source>コピー</source>
        <translation>コピー</translation>
    </message>
    <message>
        <source>アウトラインの設定...</source>
        <translation>アウトラインの設定...</translation>
    </message>
    <message>
        <source>書き出し...</source>
        <translation>書き出し...</translation>
    </message>
    <message>
        <source>キー一覧</source>
        <translation>キー一覧</translation>
    </message>
    <message>
        <source>倍率 %.4g%%</source>
        <translation>倍率 %.4g%%</translation>
    </message>
</context>
<context>
    <name>Readout</name>
    <message>
        <source>from #%d: dx %.4g  dy %.4g  distance %.4g %s  angle %.1f°</source>
        <translation>#%d から: dx %.4g  dy %.4g  距離 %.4g %s  角度 %.1f°</translation>
    </message>
    <message>
        <source>move</source>
        <translation>始点</translation>
    </message>
    <message>
        <source>line</source>
        <translation>直線</translation>
    </message>
    <message>
        <source>Bézier control</source>
        <translation>ベジェの制御点</translation>
    </message>
    <message>
        <source>Bézier end</source>
        <translation>ベジェの終点</translation>
    </message>
    <message>
        <source>type </source>
        <translation>種類 </translation>
    </message>
    <message>
        <source>, closes the figure</source>
        <translation>、図形を閉じる</translation>
    </message>
    <message>
        <source>figure </source>
        <translation>図形 </translation>
    </message>
    <message>
        <source>no character (a drawn box)</source>
        <translation>文字なし (描かれた枠)</translation>
    </message>
    <message>
        <source>character </source>
        <translation>文字 </translation>
    </message>
    <message>
        <source>glyph </source>
        <translation>グリフ </translation>
    </message>
</context>
<context>
    <name>Workbench</name>
    <message>
        <source>アウトラインの設定</source>
        <translation>アウトラインの設定</translation>
    </message>
    <message>
        <source>フォントファイル</source>
        <translation>フォントファイル</translation>
    </message>
    <message>
        <source>開く...</source>
        <translation>開く...</translation>
    </message>
    <message>
        <source>フォントファイルを開く</source>
        <translation>フォントファイルを開く</translation>
    </message>
    <message>
        <source>フォント (*.ttf *.otf *.ttc *.otc *.woff *.woff2)|*.ttf|すべてのファイル (*)|*</source>
        <translation>フォント (*.ttf *.otf *.ttc *.otc *.woff *.woff2)|*.ttf|すべてのファイル (*)|*</translation>
    </message>
    <message>
        <source>インストール済みのフォント</source>
        <translation>インストール済みのフォント</translation>
    </message>
    <message>
        <source>フェイス</source>
        <translation>フェイス</translation>
    </message>
    <message>
        <source>高さ (ピクセル)</source>
        <translation>高さ (ピクセル)</translation>
    </message>
    <message>
        <source>字間 (ピクセル)</source>
        <translation>字間 (ピクセル)</translation>
    </message>
    <message>
        <source>言語</source>
        <translation>言語</translation>
    </message>
    <message>
        <source>用字</source>
        <translation>用字</translation>
    </message>
    <message>
        <source>方向</source>
        <translation>方向</translation>
    </message>
    <message>
        <source>単位</source>
        <translation>単位</translation>
    </message>
    <message>
        <source>OpenType 機能</source>
        <translation>OpenType 機能</translation>
    </message>
    <message>
        <source>名前付きインスタンス</source>
        <translation>名前付きインスタンス</translation>
    </message>
    <message>
        <source>(軸の値)</source>
        <translation>(軸の値)</translation>
    </message>
    <message>
        <source>書き出し</source>
        <translation>書き出し</translation>
    </message>
    <message>
        <source>形式</source>
        <translation>形式</translation>
    </message>
    <message>
        <source>平坦化の許容差</source>
        <translation>平坦化の許容差</translation>
    </message>
    <message>
        <source>重なりを結合 (--union)</source>
        <translation>重なりを結合 (--union)</translation>
    </message>
    <message>
        <source>向きを揃える (--orient)</source>
        <translation>向きを揃える (--orient)</translation>
    </message>
    <message>
        <source>コマンドライン</source>
        <translation>コマンドライン</translation>
    </message>
    <message>
        <source>コピー</source>
        <translation>コピー</translation>
    </message>
    <message>
        <source>保存...</source>
        <translation>保存...</translation>
    </message>
    <message>
        <source>このキー一覧</source>
        <translation>このキー一覧</translation>
    </message>
    <message>
        <source>前の倍率と位置に戻る</source>
        <translation>前の倍率と位置に戻る</translation>
    </message>
    <message>
        <source>拡大 / 縮小</source>
        <translation>拡大 / 縮小</translation>
    </message>
    <message>
        <source>ホイール</source>
        <translation>ホイール</translation>
    </message>
    <message>
        <source>マウスの位置で拡大・縮小 (Shift: 横に移動)</source>
        <translation>マウスの位置で拡大・縮小 (Shift: 横に移動)</translation>
    </message>
    <message>
        <source>行全体を表示</source>
        <translation>行全体を表示</translation>
    </message>
    <message>
        <source>等倍</source>
        <translation>等倍</translation>
    </message>
    <message>
        <source>行頭へ / 行末へ</source>
        <translation>行頭へ / 行末へ</translation>
    </message>
    <message>
        <source>横に移動</source>
        <translation>横に移動</translation>
    </message>
    <message>
        <source>矢印キー</source>
        <translation>矢印キー</translation>
    </message>
    <message>
        <source>移動 (点を固定中: 前後の点へ)</source>
        <translation>移動 (点を固定中: 前後の点へ)</translation>
    </message>
    <message>
        <source>Ctrl+矢印キー</source>
        <translation>Ctrl+矢印キー</translation>
    </message>
    <message>
        <source>移動</source>
        <translation>移動</translation>
    </message>
    <message>
        <source>クリック</source>
        <translation>クリック</translation>
    </message>
    <message>
        <source>点を固定 / 解除</source>
        <translation>点を固定 / 解除</translation>
    </message>
    <message>
        <source>ドラッグ</source>
        <translation>ドラッグ</translation>
    </message>
    <message>
        <source>固定を解除</source>
        <translation>固定を解除</translation>
    </message>
    <message>
        <source>点の番号</source>
        <translation>点の番号</translation>
    </message>
    <message>
        <source>図形の始点と向き</source>
        <translation>図形の始点と向き</translation>
    </message>
    <message>
        <source>ベジェのハンドル</source>
        <translation>ベジェのハンドル</translation>
    </message>
    <message>
        <source>基準線とグリフの枠</source>
        <translation>基準線とグリフの枠</translation>
    </message>
    <message>
        <source>色覚に配慮したマーカー</source>
        <translation>色覚に配慮したマーカー</translation>
    </message>
    <message>
        <source>点の一覧と SVG をコピー</source>
        <translation>点の一覧と SVG をコピー</translation>
    </message>
    <message>
        <source>右クリック</source>
        <translation>右クリック</translation>
    </message>
    <message>
        <source>メニュー</source>
        <translation>メニュー</translation>
    </message>
    <message>
        <source>キー一覧</source>
        <translation>キー一覧</translation>
    </message>
    <message>
        <source>インストール済みのフォントを選ぶ...</source>
        <translation>インストール済みのフォントを選ぶ...</translation>
    </message>
</context>
</TS>
