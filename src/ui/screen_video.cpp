// The screen's part of the video export: the dialogs, opened over the window.
#include <QPushButton>

#include "ui/screen_widget.h"
#include "ui/video_export_dialog.h"

namespace crestova::ui {

void ScreenWidget::openVideoExportDialog(const app::VideoExportOffer& offer) {
  delete videoDialog_.data();
  auto* dialog = new VideoExportDialog(offer, this);
  videoDialog_ = dialog;
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &QDialog::accepted, this, [this, dialog] {
    if (events_.videoExport) events_.videoExport->onExportVideoStart(dialog->choice());
  });
  dialog->open();
}

void ScreenWidget::setVideoExportProgress(const std::optional<app::VideoExportProgress>& progress) {
  if (!progress) {
    // Also from inside its own cancel button's click.
    if (videoProgress_) {
      videoProgress_->hide();
      videoProgress_->deleteLater();
      videoProgress_ = nullptr;
    }
    return;
  }
  if (!videoProgress_) {
    videoProgress_ = new VideoExportProgressDialog(this);
    connect(videoProgress_->cancelButton, &QPushButton::clicked, this, [this] {
      if (events_.videoExport) events_.videoExport->onExportVideoCancel();
    });
    // Escape and the window's close button cancel too.
    connect(videoProgress_, &QDialog::rejected, this, [this] {
      if (events_.videoExport) events_.videoExport->onExportVideoCancel();
    });
    videoProgress_->open();
  }
  videoProgress_->setProgress(*progress);
}

}  // namespace crestova::ui
