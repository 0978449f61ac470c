/*
 * Looks texts up through Qt's application-wide translators and keeps at most one catalogue of its
 * own installed there. LoadTranslations removes the old one first, so an early return leaves none.
 */
#include "vcl/translate.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>
#include <memory>

namespace {
// The installed translator; one at a time.
std::unique_ptr<QTranslator> installed;
}  // namespace

std::string Tr(const char* context, const char* source) {
  return QCoreApplication::translate(context, source).toStdString();
}

std::string LoadTranslations(std::span<const TCatalogue> catalogues, const std::string& locale) {
  if (installed) {
    QCoreApplication::removeTranslator(installed.get());
    installed.reset();
  }
  const QLocale loc = locale.empty() ? QLocale::system() : QLocale(QString::fromStdString(locale));
  if (loc.language() == QLocale::C) return {};
  // Only the language counts: "ja_JP.UTF-8" gives "ja".
  const std::string language = QLocale::languageToCode(loc.language()).toStdString();
  for (const TCatalogue& c : catalogues) {
    if (language != c.language) continue;
    auto translator = std::make_unique<QTranslator>();
    // The translator reads the catalogue's bytes in place, so they must outlive it.
    if (!translator->load(c.data, static_cast<int>(c.size))) return {};
    QCoreApplication::installTranslator(translator.get());
    installed = std::move(translator);
    return language;
  }
  return {};
}
