// Itemising a line: what the itemiser looks up once per character it has not
// seen, and the fallback face for a character the primary face lacks.

#include "font/private/itemiser.h"

#include "font/private/face.h"
#include "font/private/font_match.h"

namespace fontengine {

namespace {

bool isMark(hb_unicode_funcs_t* uf, char32_t cp) {
  switch (hb_unicode_general_category(uf, cp)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
      return true;
    default:
      return false;
  }
}

bool isMarkOrIgnorable(hb_unicode_funcs_t* uf, char32_t cp) {
  switch (hb_unicode_general_category(uf, cp)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_FORMAT:
    case HB_UNICODE_GENERAL_CATEGORY_CONTROL:
      return true;
    default:
      return (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0xE0100 && cp <= 0xE01EF);
  }
}

}  // namespace

void Itemiser::learn(CharInfo& c, char32_t cp, hb_unicode_funcs_t* uf) {
  c.cp = cp;
  c.script = hb_unicode_script(uf, cp);
  c.inPrimary = primary_.face->hasChar(laidOutAs(cp));
  c.mark = isMark(uf, cp);
}

void Itemiser::learnAscii(hb_unicode_funcs_t* uf) {
  for (char32_t cp = 0; cp < asciiJoins_.size(); ++cp) {
    CharInfo c;
    learn(c, cp, uf);
    const bool plain = c.inPrimary && !c.mark, neutral = isNeutralScript(c.script);
    asciiJoins_[cp] = static_cast<std::uint8_t>((plain && neutral ? kJoinsAny : 0) |
                                                (plain && (neutral || c.script == HB_SCRIPT_LATIN) ? kJoinsLatin : 0));
  }
  asciiLearnt_ = true;
}

StyledFace Itemiser::fallbackFace(char32_t cp, hb_unicode_funcs_t* uf, const StyledFace* previous) {
  cp = laidOutAs(cp);
  // Marks, joiners, selectors and controls stay with the character before them.
  if (isMarkOrIgnorable(uf, cp)) {
    return previous ? *previous : primary_;
  }
  if (Face* f = match_->fallbackFor(cp)) return styled(f, weight_, italic_);
  return primary_;  // nobody has it: the primary's missing-glyph outline
}

}  // namespace fontengine
