// The save dialog as the application opens it, Qt's own widget driven as a user drives it: the
// offered name and folder, the name the user types (with the type's suffix added when left out),
// another folder, a cancel; always exactly one answer.

#include "ui/file_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <memory>

#include "support/save_dialog_answer.h"

namespace crestova::ui {
namespace {

class SaveDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    ASSERT_TRUE(QDir(folder_.path()).mkdir("offered"));
    ASSERT_TRUE(QDir(folder_.path()).mkdir("other"));
    parent_.show();
  }

  // Opens the dialog offering `name` in the "offered" folder; the dialog is the active window, so
  // its name field has the keyboard focus as it has on a real display.
  QFileDialog* open(const QString& name, const QString& suffix) {
    dialogs_->chooseSave(&parent_, {QString(), offered(), name, {"*." + suffix}, suffix}, [this](const QString& file) {
      answers_ << file;
    });
    auto* dialog = parent_.findChild<QFileDialog*>();
    if (!dialog || !QTest::qWaitForWindowExposed(dialog)) return nullptr;
    QApplication::setActiveWindow(dialog);
    if (!QTest::qWaitForWindowActive(dialog)) return nullptr;
    return dialog;
  }

  QString offered() const { return folder_.filePath("offered"); }
  QString other() const { return folder_.filePath("other"); }

  QTemporaryDir folder_;
  QWidget parent_;
  std::unique_ptr<FileDialogs> dialogs_ = qtFileDialogs(false);
  QStringList answers_;
};

TEST_F(SaveDialog, OpensInTheGivenFolderWithTheOfferedNameReadyToBeTypedOver) {
  QFileDialog* dialog = open("Walk.gpx", "gpx");
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
  EXPECT_EQ(dialog->directory().absolutePath(), QDir(offered()).absolutePath());
  auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
  ASSERT_TRUE(name);
  EXPECT_EQ(name->text(), "Walk.gpx");
  EXPECT_TRUE(name->hasFocus());
  dialog->reject();
}

// Pressing Save without touching anything gives the offered file in the offered folder.
TEST_F(SaveDialog, SaveAsOfferedGivesTheOfferedPath) {
  QFileDialog* dialog = open("Walk.gpx", "gpx");
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(testing_support::typeIntoSaveDialog(*dialog, "Walk.gpx"));
  QTRY_COMPARE(answers_.size(), 1);
  EXPECT_EQ(answers_.first().toStdString(), QDir(offered()).filePath("Walk.gpx").toStdString());
}

// What the user types is the file that is written, in the folder they went to.
TEST_F(SaveDialog, TheTypedNameIsTheAnswer) {
  struct Case {
    const char* what;
    QString typed;       // a name, or an absolute path to go to another folder first
    QString suffix;      // the offered type
    QString expectedIn;  // "offered" or "other"
    QString expectedName;
  };
  const QList<Case> cases = {
      {"another name", "mine.webm", "webm", "offered", "mine.webm"},
      {"no suffix gets the type's", "mine", "webm", "offered", "mine.webm"},
      {"spaces and a colon", "Mont Blanc: jour 1", "csb", "offered", "Mont Blanc: jour 1.csb"},
      {"another folder", other() + "/typed.csb", "csb", "other", "typed.csb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    answers_.clear();
    QFileDialog* dialog = open("Offered." + c.suffix, c.suffix);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(testing_support::typeIntoSaveDialog(*dialog, c.typed));
    QTRY_COMPARE(answers_.size(), 1);
    const QString folder = c.expectedIn == "offered" ? offered() : other();
    EXPECT_EQ(answers_.first().toStdString(), QDir(folder).filePath(c.expectedName).toStdString());
    // The closed dialog goes away and answers nothing more.
    QTRY_VERIFY(!parent_.findChild<QFileDialog*>());
    QTest::qWait(20);
    EXPECT_EQ(answers_.size(), 1);
  }
}

TEST_F(SaveDialog, ACancelAnswersOnceWithNothing) {
  QFileDialog* dialog = open("Walk.gpx", "gpx");
  ASSERT_TRUE(dialog);
  QTest::keyClick(dialog, Qt::Key_Escape);
  QTRY_COMPARE(answers_.size(), 1);
  EXPECT_TRUE(answers_.first().isEmpty());
  QTRY_VERIFY(!parent_.findChild<QFileDialog*>());
  EXPECT_EQ(answers_.size(), 1);
}

}  // namespace
}  // namespace crestova::ui
