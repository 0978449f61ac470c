// The character set table itself and its two look-ups (see charset.h).

#include "win32/charset.h"

namespace {

// The chooser lists a family's sets in this order. Johab shares Korean with
// Hangeul; a Korean face is offered as Hangeul only.
constexpr CharsetInfo kCharsets[] = {
    {ANSI_CHARSET, "ANSI_CHARSET", 1252, "欧文", "en", true},
    {SHIFTJIS_CHARSET, "SHIFTJIS_CHARSET", 932, "日本語", "ja", true},
    {HANGEUL_CHARSET, "HANGEUL_CHARSET", 949, "ハングル", "ko", true},
    {GB2312_CHARSET, "GB2312_CHARSET", 936, "簡体中国語", "zh-cn", true},
    {CHINESEBIG5_CHARSET, "CHINESEBIG5_CHARSET", 950, "繁体中国語", "zh-tw", true},
    {HEBREW_CHARSET, "HEBREW_CHARSET", 1255, "ヘブライ語", "he", true},
    {ARABIC_CHARSET, "ARABIC_CHARSET", 1256, "アラビア語", "ar", true},
    {GREEK_CHARSET, "GREEK_CHARSET", 1253, "ギリシャ語", "el", true},
    {TURKISH_CHARSET, "TURKISH_CHARSET", 1254, "トルコ語", "tr", true},
    {VIETNAMESE_CHARSET, "VIETNAMESE_CHARSET", 1258, "ベトナム語", "vi", true},
    {THAI_CHARSET, "THAI_CHARSET", 874, "タイ語", "th", true},
    {EASTEUROPE_CHARSET, "EASTEUROPE_CHARSET", 1250, "中央ヨーロッパ言語", "pl", true},
    {RUSSIAN_CHARSET, "RUSSIAN_CHARSET", 1251, "キリル言語", "ru", true},
    {BALTIC_CHARSET, "BALTIC_CHARSET", 1257, "バルト言語", "lt", true},
    {DEFAULT_CHARSET, "DEFAULT_CHARSET", 0, "既定", nullptr, false},
    {SYMBOL_CHARSET, "SYMBOL_CHARSET", 42, "記号", nullptr, false},
    {JOHAB_CHARSET, "JOHAB_CHARSET", 1361, "ハングル (Johab)", "ko", false},
    {OEM_CHARSET, "OEM_CHARSET", 437, "OEM/DOS", nullptr, false},
};

}  // namespace

std::span<const CharsetInfo> Charsets() { return kCharsets; }

const CharsetInfo* CharsetByNumber(BYTE number) {
  for (const CharsetInfo& c : kCharsets)
    if (c.number == number) return &c;
  return nullptr;
}

const CharsetInfo* CharsetByIdentifier(std::string_view identifier) {
  for (const CharsetInfo& c : kCharsets)
    if (identifier == c.identifier) return &c;
  return nullptr;
}
