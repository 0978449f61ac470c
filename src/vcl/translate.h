// The program's own texts in the user's language: catalogues compiled from
// the committed .ts files (lrelease), one chosen by the locale at start-up.
// Texts no catalogue translates stay as written in the source.
#pragma once

#include <cstddef>
#include <span>
#include <string>

// A compiled catalogue (.qm bytes) and the language it is for ("ja", "en").
struct TCatalogue {
  const char* language;
  const unsigned char* data;
  std::size_t size;
};

// The text in the loaded catalogue's language (UTF-8 in, UTF-8 out). The
// context and source are those lupdate reads from the call (Tr is its alias
// of QCoreApplication::translate).
std::string Tr(const char* context, const char* source);

// Marks a text for the catalogues where it is written (a table of names), to
// be looked up with Tr(context, text) when shown; gives the text as it is
// (lupdate reads it as its alias of QT_TRANSLATE_NOOP).
constexpr const char* TrNoop(const char*, const char* text) { return text; }

// Installs the catalogue for a locale name ("ja_JP.UTF-8", "en"; empty: the
// user's locale from LANG, LC_MESSAGES and LC_ALL), replacing one loaded
// before. The C and POSIX locales, and a language without a catalogue, load
// none. Returns the language loaded, or an empty string.
std::string LoadTranslations(std::span<const TCatalogue> catalogues, const std::string& locale = "");
