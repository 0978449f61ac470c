// Font options resolved for shaping and layout: the primary face (from a file
// and/or at variation coordinates), HarfBuzz features and overrides. Private to
// the font engine: HarfBuzz types appear here.
#pragma once

#include <hb.h>

#include <cstdint>
#include <string>
#include <vector>

#include "font/font_options.h"

namespace fontengine {

class Face;

struct FontSetup {
  // The primary face when the options choose it (a file, variation coordinates);
  // null to take fontconfig's match as always.
  Face* primary = nullptr;
  // Features passed to every hb_shape call, after the engine's defaults.
  std::vector<hb_feature_t> features;
  // Some feature applies to a range of characters (counted from the line's start).
  bool rangedFeatures = false;
  double letterSpacing = 0;  // pixels per cluster
  hb_language_t language = HB_LANGUAGE_INVALID;  // invalid: the character set's language
  std::string languageTag;  // the language as the options spell it (HarfBuzz lowercases it); empty when none
  hb_script_t script = HB_SCRIPT_INVALID;        // invalid: each run's own script
  hb_direction_t direction = HB_DIRECTION_INVALID;  // the paragraph's; invalid: left to right
  // The options in a canonical text; equal keys shape and draw alike.
  std::string key;
  // A small number for that key, never 0 (0 stands for no options), for caches
  // that key on everything shaping sees.
  std::uint32_t serial = 0;
};

}  // namespace fontengine
