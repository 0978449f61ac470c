/*
 * Runs a modal save dialog set up from the component's strings and writes the accepted path back
 * to FileName, which thus becomes the next run's proposal.
 */
#include "vcl/filedlg.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

TSaveDialog::TSaveDialog(TComponent* AOwner) : TComponent(AOwner) {}

bool TSaveDialog::Execute() {
  if (!QApplication::instance()) return false;
  // "SVG (*.svg)|*.svg" becomes the toolkit's "SVG (*.svg)" list; the
  // patterns themselves are named in the descriptions.
  const QStringList parts = QString::fromStdString(Filter).split('|');
  QStringList filters;
  // Takes the description of each pair. A last description without a pattern is dropped: "A|*.a|B"
  // gives only "A".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) filters << parts[i];
  QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(Title), {}, filters.join(";;"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setWindowModality(Qt::ApplicationModal);
  if (!DefaultExt.empty()) dialog.setDefaultSuffix(QString::fromStdString(DefaultExt));
  if (!FileName.empty()) dialog.selectFile(QString::fromStdString(FileName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  FileName = dialog.selectedFiles().first().toStdString();
  return true;
}
