<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Features</name>
    <message>
        <source>すべての異体字</source>
        <translation>Access all alternates</translation>
    </message>
    <message>
        <source>代替の分数</source>
        <translation>Alternative fractions</translation>
    </message>
    <message>
        <source>大文字からスモールキャップス</source>
        <translation>Small capitals from capitals</translation>
    </message>
    <message>
        <source>前後関係に依存する字形</source>
        <translation>Contextual alternates</translation>
    </message>
    <message>
        <source>大文字に合わせた字形</source>
        <translation>Case-sensitive forms</translation>
    </message>
    <message>
        <source>字形の合成と分解</source>
        <translation>Glyph composition/decomposition</translation>
    </message>
    <message>
        <source>前後関係に依存する合字</source>
        <translation>Contextual ligatures</translation>
    </message>
    <message>
        <source>大文字の字間</source>
        <translation>Capital spacing</translation>
    </message>
    <message>
        <source>任意の合字</source>
        <translation>Discretionary ligatures</translation>
    </message>
    <message>
        <source>分母</source>
        <translation>Denominators</translation>
    </message>
    <message>
        <source>エキスパート字形</source>
        <translation>Expert forms</translation>
    </message>
    <message>
        <source>分数</source>
        <translation>Fractions</translation>
    </message>
    <message>
        <source>全角字形</source>
        <translation>Full widths</translation>
    </message>
    <message>
        <source>半角の代替字幅</source>
        <translation>Alternate half widths</translation>
    </message>
    <message>
        <source>歴史的字形</source>
        <translation>Historical forms</translation>
    </message>
    <message>
        <source>半角字形</source>
        <translation>Half widths</translation>
    </message>
    <message>
        <source>JIS78字形</source>
        <translation>JIS78 forms</translation>
    </message>
    <message>
        <source>JIS83字形</source>
        <translation>JIS83 forms</translation>
    </message>
    <message>
        <source>JIS90字形</source>
        <translation>JIS90 forms</translation>
    </message>
    <message>
        <source>JIS2004字形</source>
        <translation>JIS2004 forms</translation>
    </message>
    <message>
        <source>カーニング</source>
        <translation>Kerning</translation>
    </message>
    <message>
        <source>標準の合字</source>
        <translation>Standard ligatures</translation>
    </message>
    <message>
        <source>ライニング数字</source>
        <translation>Lining figures</translation>
    </message>
    <message>
        <source>地域ごとの字形</source>
        <translation>Localized forms</translation>
    </message>
    <message>
        <source>マークの位置</source>
        <translation>Mark positioning</translation>
    </message>
    <message>
        <source>マーク同士の位置</source>
        <translation>Mark to mark positioning</translation>
    </message>
    <message>
        <source>注記用の代替字形</source>
        <translation>Alternate annotation forms</translation>
    </message>
    <message>
        <source>分子</source>
        <translation>Numerators</translation>
    </message>
    <message>
        <source>オールドスタイル数字</source>
        <translation>Oldstyle figures</translation>
    </message>
    <message>
        <source>序数</source>
        <translation>Ordinals</translation>
    </message>
    <message>
        <source>プロポーショナルの代替字幅</source>
        <translation>Proportional alternate widths</translation>
    </message>
    <message>
        <source>プロポーショナル数字</source>
        <translation>Proportional figures</translation>
    </message>
    <message>
        <source>プロポーショナル字幅</source>
        <translation>Proportional widths</translation>
    </message>
    <message>
        <source>必須の合字</source>
        <translation>Required ligatures</translation>
    </message>
    <message>
        <source>ルビ用の字形</source>
        <translation>Ruby notation forms</translation>
    </message>
    <message>
        <source>様式の代替字形</source>
        <translation>Stylistic alternates</translation>
    </message>
    <message>
        <source>科学用の下付き文字</source>
        <translation>Scientific inferiors</translation>
    </message>
    <message>
        <source>スモールキャップス</source>
        <translation>Small capitals</translation>
    </message>
    <message>
        <source>下付き文字</source>
        <translation>Subscript</translation>
    </message>
    <message>
        <source>上付き文字</source>
        <translation>Superscript</translation>
    </message>
    <message>
        <source>スワッシュ</source>
        <translation>Swash</translation>
    </message>
    <message>
        <source>タイトル用の字形</source>
        <translation>Titling</translation>
    </message>
    <message>
        <source>等幅数字</source>
        <translation>Tabular figures</translation>
    </message>
    <message>
        <source>旧字体</source>
        <translation>Traditional forms</translation>
    </message>
    <message>
        <source>三分角字形</source>
        <translation>Third widths</translation>
    </message>
    <message>
        <source>縦書き字形</source>
        <translation>Vertical writing</translation>
    </message>
    <message>
        <source>縦書き用のかな</source>
        <translation>Vertical kana alternates</translation>
    </message>
    <message>
        <source>縦書き用の代替字形と回転</source>
        <translation>Vertical alternates and rotation</translation>
    </message>
    <message>
        <source>斜線付きのゼロ</source>
        <translation>Slashed zero</translation>
    </message>
    <message>
        <source>スタイルセット </source>
        <translation>Stylistic set </translation>
    </message>
    <message>
        <source>文字バリアント </source>
        <translation>Character variant </translation>
    </message>
</context>
<context>
    <name>Inspector</name>
    <message>
        <source>右クリック: メニュー (拡大・重ね表示・保存・設定)
F1: キー一覧</source>
        <translation>Right-click: menu (zoom, overlays, saving, settings)
F1: list of keys</translation>
    </message>
    <message>
        <source>点の番号</source>
        <translation>Point numbers</translation>
    </message>
    <message>
        <source>図形の始点と向き</source>
        <translation>Figure starts and directions</translation>
    </message>
    <message>
        <source>ベジェのハンドル</source>
        <translation>Bézier handles</translation>
    </message>
    <message>
        <source>基準線とグリフの枠</source>
        <translation>Baselines and glyph boxes</translation>
    </message>
    <message>
        <source>色覚に配慮したマーカー</source>
        <translation>Colour-blind-safe markers</translation>
    </message>
    <message>
        <source>拡大</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>縮小</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>行全体を表示</source>
        <translation>Show the whole line</translation>
    </message>
    <message>
        <source>等倍</source>
        <translation>Actual size</translation>
    </message>
    <message>
        <source>行頭へ</source>
        <translation>To the line&apos;s start</translation>
    </message>
    <message>
        <source>行末へ</source>
        <translation>To the line&apos;s end</translation>
    </message>
    <message>
        <source>戻る</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>SVG で保存...</source>
        <translation>Save as SVG...</translation>
    </message>
    <message>
        <source>SVG で保存</source>
        <translation>Save as SVG</translation>
    </message>
    <message>
        <source>SVG 画像 (*.svg)|*.svg</source>
        <translation>SVG image (*.svg)|*.svg</translation>
    </message>
    <message>
        <source>PNG で保存</source>
        <translation>Save as PNG</translation>
    </message>
    <message>
        <source> 倍...</source>
        <translation>×...</translation>
    </message>
    <message>
        <source>PNG 画像 (*.png)|*.png</source>
        <translation>PNG image (*.png)|*.png</translation>
    </message>
    <message>
        <source>JSON で保存...</source>
        <translation>Save as JSON...</translation>
    </message>
    <message>
        <source>JSON で保存</source>
        <translation>Save as JSON</translation>
    </message>
    <message>
        <source>コピー</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>アウトラインの設定...</source>
        <translation>Outline settings...</translation>
    </message>
    <message>
        <source>書き出し...</source>
        <translation>Export...</translation>
    </message>
    <message>
        <source>キー一覧</source>
        <translation>Keys</translation>
    </message>
    <message>
        <source>倍率 %.4g%%</source>
        <translation>zoom %.4g%%</translation>
    </message>
</context>
<context>
    <name>Readout</name>
    <message>
        <source>from #%d: dx %.4g  dy %.4g  distance %.4g %s  angle %.1f°</source>
        <translation>from #%d: dx %.4g  dy %.4g  distance %.4g %s  angle %.1f°</translation>
    </message>
    <message>
        <source>move</source>
        <translation>move</translation>
    </message>
    <message>
        <source>line</source>
        <translation>line</translation>
    </message>
    <message>
        <source>Bézier control</source>
        <translation>Bézier control</translation>
    </message>
    <message>
        <source>Bézier end</source>
        <translation>Bézier end</translation>
    </message>
    <message>
        <source>type </source>
        <translation>type </translation>
    </message>
    <message>
        <source>, closes the figure</source>
        <translation>, closes the figure</translation>
    </message>
    <message>
        <source>figure </source>
        <translation>figure </translation>
    </message>
    <message>
        <source>no character (a drawn box)</source>
        <translation>no character (a drawn box)</translation>
    </message>
    <message>
        <source>character </source>
        <translation>character </translation>
    </message>
    <message>
        <source>glyph </source>
        <translation>glyph </translation>
    </message>
</context>
<context>
    <name>Workbench</name>
    <message>
        <source>アウトラインの設定</source>
        <translation>Outline settings</translation>
    </message>
    <message>
        <source>フォントファイル</source>
        <translation>Font file</translation>
    </message>
    <message>
        <source>開く...</source>
        <translation>Open...</translation>
    </message>
    <message>
        <source>フォントファイルを開く</source>
        <translation>Open a font file</translation>
    </message>
    <message>
        <source>フォント (*.ttf *.otf *.ttc *.otc *.woff *.woff2)|*.ttf|すべてのファイル (*)|*</source>
        <translation>Fonts (*.ttf *.otf *.ttc *.otc *.woff *.woff2)|*.ttf|All files (*)|*</translation>
    </message>
    <message>
        <source>インストール済みのフォント</source>
        <translation>Installed font</translation>
    </message>
    <message>
        <source>フェイス</source>
        <translation>Face</translation>
    </message>
    <message>
        <source>高さ (ピクセル)</source>
        <translation>Height (pixels)</translation>
    </message>
    <message>
        <source>字間 (ピクセル)</source>
        <translation>Letter spacing (pixels)</translation>
    </message>
    <message>
        <source>言語</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>用字</source>
        <translation>Script</translation>
    </message>
    <message>
        <source>方向</source>
        <translation>Direction</translation>
    </message>
    <message>
        <source>単位</source>
        <translation>Units</translation>
    </message>
    <message>
        <source>OpenType 機能</source>
        <translation>OpenType features</translation>
    </message>
    <message>
        <source>名前付きインスタンス</source>
        <translation>Named instance</translation>
    </message>
    <message>
        <source>(軸の値)</source>
        <translation>(the axes&apos; values)</translation>
    </message>
    <message>
        <source>書き出し</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>形式</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>平坦化の許容差</source>
        <translation>Flattening tolerance</translation>
    </message>
    <message>
        <source>重なりを結合 (--union)</source>
        <translation>Unite overlaps (--union)</translation>
    </message>
    <message>
        <source>向きを揃える (--orient)</source>
        <translation>Orient figures (--orient)</translation>
    </message>
    <message>
        <source>コマンドライン</source>
        <translation>Command line</translation>
    </message>
    <message>
        <source>コピー</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>保存...</source>
        <translation>Save...</translation>
    </message>
    <message>
        <source>このキー一覧</source>
        <translation>This list of keys</translation>
    </message>
    <message>
        <source>前の倍率と位置に戻る</source>
        <translation>Back to the previous zoom and place</translation>
    </message>
    <message>
        <source>拡大 / 縮小</source>
        <translation>Zoom in / out</translation>
    </message>
    <message>
        <source>ホイール</source>
        <translation>Wheel</translation>
    </message>
    <message>
        <source>マウスの位置で拡大・縮小 (Shift: 横に移動)</source>
        <translation>Zoom at the mouse (Shift: scroll sideways)</translation>
    </message>
    <message>
        <source>行全体を表示</source>
        <translation>Show the whole line</translation>
    </message>
    <message>
        <source>等倍</source>
        <translation>Actual size</translation>
    </message>
    <message>
        <source>行頭へ / 行末へ</source>
        <translation>To the line&apos;s start / end</translation>
    </message>
    <message>
        <source>横に移動</source>
        <translation>Scroll sideways</translation>
    </message>
    <message>
        <source>矢印キー</source>
        <translation>Arrow keys</translation>
    </message>
    <message>
        <source>移動 (点を固定中: 前後の点へ)</source>
        <translation>Scroll (with a point pinned: to the next or previous point)</translation>
    </message>
    <message>
        <source>Ctrl+矢印キー</source>
        <translation>Ctrl+arrow keys</translation>
    </message>
    <message>
        <source>移動</source>
        <translation>Scroll</translation>
    </message>
    <message>
        <source>クリック</source>
        <translation>Click</translation>
    </message>
    <message>
        <source>点を固定 / 解除</source>
        <translation>Pin / unpin a point</translation>
    </message>
    <message>
        <source>ドラッグ</source>
        <translation>Drag</translation>
    </message>
    <message>
        <source>固定を解除</source>
        <translation>Unpin</translation>
    </message>
    <message>
        <source>点の番号</source>
        <translation>Point numbers</translation>
    </message>
    <message>
        <source>図形の始点と向き</source>
        <translation>Figure starts and directions</translation>
    </message>
    <message>
        <source>ベジェのハンドル</source>
        <translation>Bézier handles</translation>
    </message>
    <message>
        <source>基準線とグリフの枠</source>
        <translation>Baselines and glyph boxes</translation>
    </message>
    <message>
        <source>色覚に配慮したマーカー</source>
        <translation>Colour-blind-safe markers</translation>
    </message>
    <message>
        <source>点の一覧と SVG をコピー</source>
        <translation>Copy the point list and the SVG</translation>
    </message>
    <message>
        <source>右クリック</source>
        <translation>Right-click</translation>
    </message>
    <message>
        <source>メニュー</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>キー一覧</source>
        <translation>Keys</translation>
    </message>
    <message>
        <source>インストール済みのフォントを選ぶ...</source>
        <translation>Choose an installed font...</translation>
    </message>
</context>
</TS>
