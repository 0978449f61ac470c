// Font matching and fallback through fontconfig: which installed faces serve a
// logical font, best first, and which of them has a character the primary face
// lacks. Private to the font engine: fontconfig types appear here.
#pragma once

#include <fontconfig/fontconfig.h>

#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>

#include "font/font_engine.h"
#include "font/font_options.h"

namespace fontengine {

// What a match depends on: everything in the logical font but size and effects.
struct MatchKey {
  std::string face;
  LONG weight;
  bool italic;
  BYTE charset;
  BYTE pitch;
  bool operator<(const MatchKey& o) const {
    return std::tie(face, weight, italic, charset, pitch) < std::tie(o.face, o.weight, o.italic, o.charset, o.pitch);
  }
};

// A face at the requested weight and slant: synthetic bold and italic where the
// face itself is lighter or upright.
StyledFace styled(Face* face, LONG weight, bool italic);

// The faces fontconfig ranks for a logical font, best first; the first face that
// opens is the primary, the rest serve characters the primary lacks. Ranked
// when first asked: a font whose primary face comes from a file and whose text
// that face covers never asks.
class Match {
 public:
  explicit Match(const MatchKey& key);
  ~Match();
  Match(const Match&) = delete;
  Match& operator=(const Match&) = delete;

  Face* primary();
  // The best-ranked face after the primary that has the character, or null.
  Face* fallbackFor(char32_t cp);
  const MatchKey& key() const { return key_; }

 private:
  void sort();
  MatchKey key_;
  bool sortDone_ = false;
  FcFontSet* sorted_ = nullptr;
  Face* primary_ = nullptr;
  int primaryIndex_ = -1;
  std::unordered_map<char32_t, Face*> fallback_;
};

// Queues a font file for fontconfig's application set: added before fontconfig
// is next asked anything (reading a file's faces is the dear part of adding
// it, and a build in that file's own face needs none of it).
void queueApplicationFontFile(const std::string& fileName);

// Adds a font file to fontconfig's application set and counts the faces added;
// false when fontconfig refuses the file. Matches made before do not see the new
// faces (the caller drops its matches).
bool addApplicationFontFile(const std::string& fileName, int& added);

}  // namespace fontengine
