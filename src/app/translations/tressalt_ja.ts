<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>Features</name>
    <message>
        <source>すべての異体字</source>
        <translation>すべての異体字</translation>
    </message>
    <message>
        <source>代替の分数</source>
        <translation>代替の分数</translation>
    </message>
    <message>
        <source>大文字からスモールキャップス</source>
        <translation>大文字からスモールキャップス</translation>
    </message>
    <message>
        <source>前後関係に依存する字形</source>
        <translation>前後関係に依存する字形</translation>
    </message>
    <message>
        <source>大文字に合わせた字形</source>
        <translation>大文字に合わせた字形</translation>
    </message>
    <message>
        <source>字形の合成と分解</source>
        <translation>字形の合成と分解</translation>
    </message>
    <message>
        <source>前後関係に依存する合字</source>
        <translation>前後関係に依存する合字</translation>
    </message>
    <message>
        <source>大文字の字間</source>
        <translation>大文字の字間</translation>
    </message>
    <message>
        <source>任意の合字</source>
        <translation>任意の合字</translation>
    </message>
    <message>
        <source>分母</source>
        <translation>分母</translation>
    </message>
    <message>
        <source>エキスパート字形</source>
        <translation>エキスパート字形</translation>
    </message>
    <message>
        <source>分数</source>
        <translation>分数</translation>
    </message>
    <message>
        <source>全角字形</source>
        <translation>全角字形</translation>
    </message>
    <message>
        <source>半角の代替字幅</source>
        <translation>半角の代替字幅</translation>
    </message>
    <message>
        <source>歴史的字形</source>
        <translation>歴史的字形</translation>
    </message>
    <message>
        <source>半角字形</source>
        <translation>半角字形</translation>
    </message>
    <message>
        <source>JIS78字形</source>
        <translation>JIS78字形</translation>
    </message>
    <message>
        <source>JIS83字形</source>
        <translation>JIS83字形</translation>
    </message>
    <message>
        <source>JIS90字形</source>
        <translation>JIS90字形</translation>
    </message>
    <message>
        <source>JIS2004字形</source>
        <translation>JIS2004字形</translation>
    </message>
    <message>
        <source>カーニング</source>
        <translation>カーニング</translation>
    </message>
    <message>
        <source>標準の合字</source>
        <translation>標準の合字</translation>
    </message>
    <message>
        <source>ライニング数字</source>
        <translation>ライニング数字</translation>
    </message>
    <message>
        <source>地域ごとの字形</source>
        <translation>地域ごとの字形</translation>
    </message>
    <message>
        <source>マークの位置</source>
        <translation>マークの位置</translation>
    </message>
    <message>
        <source>マーク同士の位置</source>
        <translation>マーク同士の位置</translation>
    </message>
    <message>
        <source>注記用の代替字形</source>
        <translation>注記用の代替字形</translation>
    </message>
    <message>
        <source>分子</source>
        <translation>分子</translation>
    </message>
    <message>
        <source>オールドスタイル数字</source>
        <translation>オールドスタイル数字</translation>
    </message>
    <message>
        <source>序数</source>
        <translation>序数</translation>
    </message>
    <message>
        <source>プロポーショナルの代替字幅</source>
        <translation>プロポーショナルの代替字幅</translation>
    </message>
    <message>
        <source>プロポーショナル数字</source>
        <translation>プロポーショナル数字</translation>
    </message>
    <message>
        <source>プロポーショナル字幅</source>
        <translation>プロポーショナル字幅</translation>
    </message>
    <message>
        <source>必須の合字</source>
        <translation>必須の合字</translation>
    </message>
    <message>
        <source>ルビ用の字形</source>
        <translation>ルビ用の字形</translation>
    </message>
    <message>
        <source>様式の代替字形</source>
        <translation>様式の代替字形</translation>
    </message>
    <message>
        <source>科学用の下付き文字</source>
        <translation>科学用の下付き文字</translation>
    </message>
    <message>
        <source>スモールキャップス</source>
        <translation>スモールキャップス</translation>
    </message>
    <message>
        <source>下付き文字</source>
        <translation>下付き文字</translation>
    </message>
    <message>
        <source>上付き文字</source>
        <translation>上付き文字</translation>
    </message>
    <message>
        <source>スワッシュ</source>
        <translation>スワッシュ</translation>
    </message>
    <message>
        <source>タイトル用の字形</source>
        <translation>タイトル用の字形</translation>
    </message>
    <message>
        <source>等幅数字</source>
        <translation>等幅数字</translation>
    </message>
    <message>
        <source>旧字体</source>
        <translation>旧字体</translation>
    </message>
    <message>
        <source>三分角字形</source>
        <translation>三分角字形</translation>
    </message>
    <message>
        <source>縦書き字形</source>
        <translation>縦書き字形</translation>
    </message>
    <message>
        <source>縦書き用のかな</source>
        <translation>縦書き用のかな</translation>
    </message>
    <message>
        <source>縦書き用の代替字形と回転</source>
        <translation>縦書き用の代替字形と回転</translation>
    </message>
    <message>
        <source>斜線付きのゼロ</source>
        <translation>斜線付きのゼロ</translation>
    </message>
    <message>
        <source>スタイルセット </source>
        <translation>スタイルセット </translation>
    </message>
    <message>
        <source>文字バリアント </source>
        <translation>文字バリアント </translation>
    </message>
</context>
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
