/*
 * Two modal dialogs for exporting a video. The first turns an offer into combo box entries, each
 * carrying its real value as item data, and choice() reads those values back, so translated labels
 * are never parsed. The second shows how far the export has come and is refreshed by calling
 * setProgress() repeatedly. Neither dialog starts or stops an export itself.
 */
#include "ui/video_export_dialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "i18n/formats.h"
#include "ui/text.h"

namespace crestova::ui {

namespace {

QVariant sizeValue(int width, int height) { return QVariant(QSize(width, height)); }

}  // namespace

VideoExportDialog::VideoExportDialog(const app::VideoExportOffer& offer, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("videoExportDialog"));
  setWindowTitle(translated("video.export_title"));
  setModal(true);
  size = new QComboBox(this);
  for (const auto& [w, h] : offer.sizes) size->addItem(QStringLiteral("%1 × %2").arg(w).arg(h), sizeValue(w, h));
  // The window's own size goes in last, so the first offered size is preselected. It also means
  // the list is never empty.
  const auto [ww, wh] = offer.windowSize;
  size->addItem(translated("video.window_size", {{"width", std::to_string(ww)}, {"height", std::to_string(wh)}}),
                sizeValue(ww, wh));
  frameRate = new QComboBox(this);
  for (int fps : offer.frameRates) frameRate->addItem(translated("video.fps", {{"fps", std::to_string(fps)}}), fps);
  // findData returns -1 when 30 is not offered, and the maximum turns that into 0, the first rate.
  frameRate->setCurrentIndex(std::max(0, frameRate->findData(30)));
  format = new QComboBox(this);
  for (const std::string& f : offer.formats) {
    // The item data keeps the format string as offered. Anything other than "mp4" gets the WebM
    // label.
    format->addItem(translated(f == "mp4" ? "video.format_mp4" : "video.format_webm"), qs(f));
  }

  auto* form = new QFormLayout;
  form->addRow(translated("video.size"), size);
  form->addRow(translated("video.frame_rate"), frameRate);
  form->addRow(translated("video.format"), format);
  cancelButton = new QPushButton(translated("video.cancel"), this);
  exportButton = new QPushButton(translated("video.export_btn"), this);
  exportButton->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cancelButton);
  buttons->addWidget(exportButton);
  auto* column = new QVBoxLayout(this);
  column->addLayout(form);
  column->addLayout(buttons);
  connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(exportButton, &QPushButton::clicked, this, &QDialog::accept);
}

// Reads the current selection, so it can still be called after the dialog has been accepted. With
// no rates or formats offered, the rate comes out as 0 and the format as an empty string.
app::VideoExportChoice VideoExportDialog::choice() const {
  app::VideoExportChoice c;
  const QSize s = size->currentData().toSize();
  c.width = s.width();
  c.height = s.height();
  c.fps = frameRate->currentData().toInt();
  c.format = format->currentData().toString().toStdString();
  return c;
}

// The cancel button is not connected here; whoever creates the dialog must listen to its clicked
// signal.
VideoExportProgressDialog::VideoExportProgressDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("videoExportProgress"));
  setWindowTitle(translated("video.export_title"));
  setModal(true);
  text = new QLabel(this);
  text->setTextFormat(Qt::PlainText);
  text->setMinimumWidth(280);
  bar = new QProgressBar(this);
  bar->setTextVisible(false);
  cancelButton = new QPushButton(translated("video.cancel"), this);
  auto* column = new QVBoxLayout(this);
  column->addWidget(text);
  column->addWidget(bar);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cancelButton);
  column->addLayout(buttons);
}

void VideoExportProgressDialog::setProgress(const app::VideoExportProgress& progress) {
  // A range of 0 to 0 would switch the bar to its busy animation, so a total of 0 becomes a range
  // of 0 to 1. The range is set before the value because a value outside the range is ignored.
  bar->setRange(0, std::max(1, progress.total));
  bar->setValue(progress.done);
  QString line = translated("video.progress",
                            {{"done", std::to_string(progress.done)}, {"total", std::to_string(progress.total)}});
  // Without an estimate the line ends after the counts.
  if (progress.secondsLeft) {
    line += QStringLiteral(" · ") +
            translated("video.time_left", {{"time", i18n::formatTotalDuration(*progress.secondsLeft)}});
  }
  text->setText(line);
}

}  // namespace crestova::ui
