/*
 * Creates the toolbar's widgets once and rearranges them for wide and narrow windows. An outer box
 * layout holds the progress row and the button row; setWide turns its direction, so no widget is
 * recreated or given a new parent. The width mode and the two offered flags together decide
 * whether the library and more buttons show. Each setter stores its value and works from all the
 * stored ones, so they can be called in any order.
 */
#include "ui/main_toolbar.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "layout/screen_layout.h"
#include "layout/scrub_scale.h"
#include "ui/range_slider.h"
#include "ui/style_class.h"
#include "ui/text.h"
#include "ui/theme.h"
#include "ui/toolbar_button.h"

namespace crestova::ui {

MainToolbar::MainToolbar(QWidget* parent) : Panel(parent) {
  addStyleClasses(this, QStringLiteral("toolbar"));
  setObjectName(QStringLiteral("toolbar"));

  play =
      makeToolbarButton(QStringLiteral("play"), translated("toolbar.play"), QStringLiteral("primary"), this);
  scrub = new RangeSlider(this);
  addStyleClasses(scrub, QStringLiteral("scrub"));
  scrub->setRange(0, layout::kScrubSteps);
  scrub->setSingleStep(1);
  scrub->setPageStep(50);
  scrub->setValue(0);
  scrub->setCursor(Qt::PointingHandCursor);
  scrub->setMinimumWidth(40);
  time = new QLabel(translated("time.default_display"), this);
  time->setTextFormat(Qt::PlainText);
  addStyleClasses(time, QStringLiteral("time"));
  time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  upload = makeToolbarButton(QStringLiteral("upload"), translated("toolbar.upload"), {}, this);
  library = makeToolbarButton(QStringLiteral("library"), translated("toolbar.library"), {}, this);
  display = makeToolbarButton(QStringLiteral("layers"), translated("toolbar.display"), {}, this);
  info = makeToolbarButton(QStringLiteral("info"), translated("toolbar.info"), {}, this);
  edit = makeToolbarButton(QStringLiteral("edit"), translated("toolbar.edit"), {}, this);
  spacer = new QWidget(this);
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  addStyleClasses(spacer, QStringLiteral("tb-spacer"));
  fit = makeToolbarButton(QStringLiteral("fit"), translated("toolbar.fit"), {}, this);
  reset = makeToolbarButton(QStringLiteral("reset"), translated("toolbar.reset"), {}, this);
  more = makeToolbarButton(QStringLiteral("more"), translated("toolbar.more"), {}, this);
  settings = makeToolbarButton(QStringLiteral("settings"), translated("toolbar.settings"), {}, this);
  record = makeToolbarButton(QStringLiteral("record"), translated("toolbar.export_video"),
                             QStringLiteral("record"), this);

  progressRow_ = new QHBoxLayout;
  progressRow_->setSpacing(12);
  progressRow_->addWidget(play);
  // Stretch 1 gives the slider the row's spare width, while play and time keep their own size.
  progressRow_->addWidget(scrub, 1);
  progressRow_->addWidget(time);

  buttonRow_ = new QHBoxLayout;
  buttonRow_->setSpacing(2);
  // The order here is the order on screen: the spacer sits between edit and fit, and pushes the
  // buttons after it to the right when it is shown. The casts give the list one element type,
  // which a mix of QPushButton* and QWidget* would not have.
  for (QWidget* w :
       {static_cast<QWidget*>(upload), static_cast<QWidget*>(library), static_cast<QWidget*>(display),
        static_cast<QWidget*>(info), static_cast<QWidget*>(edit), spacer, static_cast<QWidget*>(fit),
        static_cast<QWidget*>(reset), static_cast<QWidget*>(more), static_cast<QWidget*>(settings),
        static_cast<QWidget*>(record)}) {
    buttonRow_->addWidget(w);
  }

  // A plain QBoxLayout, since its direction has to change later. setWide addresses the rows by
  // index: 0 is the progress row, 1 the button row.
  outer_ = new QBoxLayout(QBoxLayout::LeftToRight, this);
  outer_->addLayout(progressRow_, 1);
  outer_->addLayout(buttonRow_, 0);

  wide_ = false;  // force the first setWide to lay out
  setWide(true);
}

void MainToolbar::setWide(bool wide) {
  if (wide == wide_) return;
  wide_ = wide;
  if (wide) {
    outer_->setDirection(QBoxLayout::LeftToRight);
    outer_->setContentsMargins(8, 8, 10, 8);
    outer_->setSpacing(14);
    // Side by side, the progress row takes the spare width. Stacked, stretch would act on the
    // height, so both rows get 0.
    outer_->setStretch(0, 1);
    outer_->setStretch(1, 0);
  } else {
    outer_->setDirection(QBoxLayout::TopToBottom);
    // Eight buttons of 44 px still fit a 360 px window.
    outer_->setContentsMargins(4, 8, 4, 8);
    outer_->setSpacing(4);
    outer_->setStretch(0, 0);
    outer_->setStretch(1, 0);
  }
  // The narrow spacing of 0 is part of the fit: 8 x 44 = 352 px, plus 4 px of margin on each side,
  // makes exactly 360.
  buttonRow_->setSpacing(wide ? 2 : 0);
  // Narrow, the progress row is inset by 4 + 6 = 10 px from each edge, while the buttons keep the
  // full 4 px margin row.
  progressRow_->setContentsMargins(wide ? 0 : 6, 0, wide ? 0 : 6, 0);
  library->setVisible(wide && libraryOffered_);
  reset->setVisible(wide);
  more->setVisible(!wide || videoExportOffered_);
  // Needed only when narrow; in the wide row the slider already takes up the slack.
  spacer->setVisible(!wide);
  setRadius(wide ? 18 : 0);
  setDockedBottom(!wide);
  setFixedHeight(wide ? layout::kToolbarWideHeight : layout::kToolbarNarrowHeight);
}

void MainToolbar::setVideoExportOffered(bool offered) {
  videoExportOffered_ = offered;
  more->setVisible(!wide_ || offered);
}

// The flag is kept even while narrow, where the button is hidden anyway, because the next
// setWide(true) reads it.
void MainToolbar::setLibraryOffered(bool offered) {
  libraryOffered_ = offered;
  library->setVisible(wide_ && offered);
}

}  // namespace crestova::ui
