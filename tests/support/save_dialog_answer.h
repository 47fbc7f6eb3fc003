#pragma once
// Answers Qt's own save dialog the way a user does: goes to the folder (of an absolute path), types the name into the
// file name field and presses Save. (QFileDialog::selectFile leaves that field alone while it has
// the keyboard focus, as it has in a shown dialog, so a test calling it keeps the offered name.)

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace crestova::testing_support {

[[nodiscard]] inline ::testing::AssertionResult typeIntoSaveDialog(QFileDialog& dialog, const QString& path) {
  auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
  QPushButton* save = buttons ? buttons->button(QDialogButtonBox::Save) : nullptr;
  if (!name || !save) return ::testing::AssertionFailure() << "not Qt's own save dialog";
  const QFileInfo target(path);
  if (target.isAbsolute()) dialog.setDirectory(target.absolutePath());
  name->selectAll();
  QTest::keyClick(name, Qt::Key_Delete);
  QTest::keyClicks(name, target.fileName());
  if (name->text() != target.fileName())
    return ::testing::AssertionFailure() << "the name field reads " << name->text().toStdString();
  if (!save->isEnabled()) return ::testing::AssertionFailure() << "Save is disabled";
  save->click();
  return ::testing::AssertionSuccess();
}

}  // namespace crestova::testing_support
