#include "ui/file_dialogs.h"

#include <QFileDialog>
#include <QFileInfo>

namespace crestova::ui {
namespace {

class QtFileDialogs final : public FileDialogs {
 public:
  void choose(QWidget* parent, const FilePickerRequest& request,
              std::function<void(const QStringList&)> done) override {
    auto* dialog = new QFileDialog(parent, request.title, lastDirectory_);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(request.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilters(request.nameFilters);
    dialog->setWindowModality(Qt::WindowModal);
    QObject::connect(dialog, &QFileDialog::filesSelected, dialog, [this, done](const QStringList& files) {
      if (!files.isEmpty()) lastDirectory_ = QFileInfo(files.first()).absolutePath();
      if (done) done(files);
    });
    dialog->open();
  }

 private:
  QString lastDirectory_;
};

}  // namespace

std::unique_ptr<FileDialogs> qtFileDialogs() { return std::make_unique<QtFileDialogs>(); }

}  // namespace crestova::ui
