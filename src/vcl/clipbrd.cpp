/*
 * Gathers bytes by format in a pending map and hands them to Qt's clipboard as one QMimeData.
 * Reads go straight to Qt's clipboard, so data set after Open is not seen by them until the
 * matching Close.
 */
#include "vcl/clipbrd.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {
const char kText[] = "text/plain";
}

TClipboard* Clipboard() {
  static TClipboard clipboard;
  return &clipboard;
}

void TClipboard::Open() {
  if (openCount_++ == 0) pending_.clear();
}

void TClipboard::Close() {
  // Pairs nest: Open, Open, Close, Close takes the count through 1, 2, 1, 0, and only the last
  // Close commits. A Close without an Open does nothing.
  if (openCount_ == 0 || --openCount_ > 0) return;
  Commit();
}

void TClipboard::SetAsText(const std::string& text) { SetData(kText, text); }

std::string TClipboard::AsText() const {
  return QGuiApplication::clipboard()->text().toStdString();
}

void TClipboard::SetData(const std::string& format, const std::string& bytes) {
  if (openCount_ == 0) pending_.clear();
  pending_[format] = bytes;
  if (openCount_ == 0) Commit();
}

std::string TClipboard::Data(const std::string& format) const {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data) return {};
  const QByteArray bytes = data->data(QString::fromStdString(format));
  // The explicit length keeps zero bytes inside binary data.
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

bool TClipboard::HasFormat(const std::string& format) const {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data && data->hasFormat(QString::fromStdString(format));
}

// With nothing pending, this still replaces the clipboard's contents with an empty entry.
void TClipboard::Commit() {
  auto* data = new QMimeData;  // the clipboard takes it over
  for (const auto& [format, bytes] : pending_) {
    if (format == kText)
      data->setText(QString::fromStdString(bytes));
    else
      data->setData(QString::fromStdString(format), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  }
  pending_.clear();
  QGuiApplication::clipboard()->setMimeData(data);
}
