// Outside text (file and track names, notes, card texts) shows literally, never as markup.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "ui/flag_modal.h"
#include "ui/library_card.h"
#include "ui/map_popup.h"
#include "ui/settings_sheet.h"
#include "ui/toasts.h"
#include "ui_test_support.h"

namespace crestova::ui {
namespace {

// Mixes tags, a bare ampersand, both kinds of quote, a link and an image, so interpreting or
// escaping the text would change what is shown.
const std::string kMarkup = R"(<b>Bold</b> & <i>"it's"</i> <a href="x">link</a><img src=x>)";

TEST(Escaping, MarkupInOutsideTextIsShownLiterally) {
  testing::ScreenFixture f;
  const QString raw = QString::fromStdString(kMarkup);
  f.screen->setFileName(kMarkup);
  f.screen->setDurationHint(kMarkup);
  f.screen->showError(kMarkup);
  f.screen->setStatus(kMarkup);
  f.screen->showLibraryError(kMarkup);
  f.screen->openFlagModal(1, 2, app::FlagEditRequest{"f-1", kMarkup, kMarkup});

  app::PopupCard card;
  card.pictogram = "poi-hut";
  card.kindLabel = kMarkup;
  card.title = kMarkup;
  card.rows = {kMarkup};
  card.description = kMarkup + "\nsecond line";
  card.fileName = kMarkup;
  card.links = {{kMarkup, "flag-edit:f-1"}};
  f.screen->showMapPopup(300, 300, card);

  int labelsWithMarkup = 0;
  for (QLabel* label : f.screen->findChildren<QLabel*>()) {
    // The capital form is accepted too, so a label that shows its text in upper case is still
    // checked.
    if (!label->text().contains(QStringLiteral("<b>")) && !label->text().contains(QStringLiteral("<B>")))
      continue;
    ++labelsWithMarkup;
    // A QLabel left at its default format guesses from the content and would render these tags, so
    // the format has to be set explicitly.
    EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
  }
  // File name, duration hint, library error, the card's kind, title, row, description and file name.
  EXPECT_GE(labelsWithMarkup, 8);

  EXPECT_EQ(f.screen->settingsSheet()->filename->text(), raw);
  EXPECT_EQ(f.screen->errorToast()->text(), raw);
  EXPECT_EQ(f.screen->statusToast()->text(), raw);
  // The title field holds at most kTitleMax characters, so only that much of the text is expected;
  // the description is kept whole.
  EXPECT_EQ(f.screen->flagModal()->titleField->text(), raw.left(FlagModal::kTitleMax));
  EXPECT_EQ(f.screen->flagModal()->descriptionField->toPlainText(), raw);

  bool linkFound = false;
  // The card's links are buttons rather than labels, so the loop over labels above does not reach
  // them.
  for (QPushButton* button : f.screen->mapPopup()->findChildren<QPushButton*>()) {
    if (button->text() == raw) linkFound = true;
  }
  EXPECT_TRUE(linkFound);
}

TEST(Escaping, ALibraryCardShowsTheCataloguesTextsLiterally) {
  LibraryCard card;
  const QString raw = QString::fromStdString(kMarkup);
  card.setTitle(raw);
  card.setRegion(raw);
  card.setDescription(raw);
  int tips = 0;
  for (QLabel* label : card.findChildren<QLabel*>()) {
    if (label->text().contains(QStringLiteral("<b>"))) {
      EXPECT_EQ(label->textFormat(), Qt::PlainText);
    }
    if (label->toolTip().isEmpty()) continue;
    ++tips;
    // A tooltip has no text format of its own, and Qt renders one that looks like markup as rich
    // text. The comparison therefore uses the text as shown, not the stored string.
    EXPECT_EQ(testing::shownToolTip(*label), raw);
  }
  // Exactly one label carries a tooltip, which also proves that the comparison in the loop ran.
  EXPECT_EQ(tips, 1);
}

TEST(Escaping, TheCardKeepsTheDescriptionsLineBreaks) {
  testing::ScreenFixture f;
  app::PopupCard card;
  card.kindLabel = "Point";
  card.title = "Camp";
  card.description = "first\nsecond";
  f.screen->showMapPopup(300, 300, card);
  bool found = false;
  for (QLabel* label : f.screen->mapPopup()->findChildren<QLabel*>()) {
    // The whole description must sit in one label with its newline intact. Plain text breaks the
    // line there, while rich text would fold the newline into a space.
    if (label->text() == QStringLiteral("first\nsecond")) {
      found = true;
      EXPECT_TRUE(label->wordWrap());
    }
  }
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace crestova::ui
