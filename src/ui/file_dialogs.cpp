/*
 * Opens Qt file dialogs without blocking the caller and passes the choice to a callback. Each
 * request makes its own window-modal dialog, which deletes itself when closed and takes its signal
 * connections with it. The dialogs for opening files share a remembered directory through the
 * object that made them, so that object has to outlive them.
 */
#include "ui/file_dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <memory>

namespace crestova::ui {
namespace {

class QtFileDialogs final : public FileDialogs {
 public:
  explicit QtFileDialogs(bool native) : native_(native) {}

  void choose(QWidget* parent, const FilePickerRequest& request,
              std::function<void(const QStringList&)> done) override {
    auto* dialog = new QFileDialog(parent, request.title, lastDirectory_);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(request.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setOption(QFileDialog::DontUseNativeDialog, !native_);
    dialog->setNameFilters(request.nameFilters);
    dialog->setWindowModality(Qt::WindowModal);
    // Runs only when files are chosen: a cancelled dialog does not call done, unlike in
    // chooseSave().
    QObject::connect(dialog, &QFileDialog::filesSelected, dialog, [this, done](const QStringList& files) {
      // The next choose() starts here: picking /a/b/c.gpx stores /a/b. Saving neither reads nor
      // changes it.
      if (!files.isEmpty()) lastDirectory_ = QFileInfo(files.first()).absolutePath();
      if (done) done(files);
    });
    dialog->open();
  }

  void chooseSave(QWidget* parent, const SaveFileRequest& request,
                  std::function<void(const QString&)> done) override {
    auto* dialog = new QFileDialog(parent, request.title, request.directory);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setOption(QFileDialog::DontUseNativeDialog, !native_);
    dialog->setNameFilters(request.nameFilters);
    dialog->setDefaultSuffix(request.defaultSuffix);
    dialog->selectFile(request.suggestedName);
    dialog->setWindowModality(Qt::WindowModal);
    // Exactly one answer: the chosen file, or nothing when the dialog closes otherwise.
    auto answered = std::make_shared<bool>(false);
    // Both handlers run after chooseSave() has returned, so they share the flag through a shared
    // pointer rather than a local variable.
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [done, answered](const QString& file) {
      *answered = true;
      if (done) done(file);
    });
    QObject::connect(dialog, &QFileDialog::finished, dialog, [done, answered](int) {
      if (*answered) return;
      *answered = true;
      // A null string tells the caller that nothing was chosen.
      if (done) done(QString());
    });
    dialog->open();
  }

 private:
  bool native_;
  QString lastDirectory_;
};

}  // namespace

std::unique_ptr<FileDialogs> qtFileDialogs(bool native) { return std::make_unique<QtFileDialogs>(native); }

}  // namespace crestova::ui
