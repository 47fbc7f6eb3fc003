/*
 * Drives the place search box from both sides, as a user who types and clicks and as an owner who
 * supplies the results, and checks what it lists and reports. Typed text, resets and chosen places
 * leave the box through three handlers, which handlersFor points at a Raised record. Places, the
 * no-match message and the failure message go in through the box's show calls. No search runs
 * here, so each list is set up by hand.
 */
#include "ui/place_search_box.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "i18n/translate.h"

namespace crestova::ui {
namespace {

struct Raised {
  std::vector<std::string> texts;
  int resets = 0;
  std::vector<std::pair<double, double>> selected;
};

// The handlers keep a reference to the record, so it has to outlive the box. The tests declare it
// first, which means it is destroyed last.
PlaceSearchHandlers handlersFor(Raised& raised) {
  return {[&raised](const std::string& t) { raised.texts.push_back(t); }, [&raised] { ++raised.resets; },
          [&raised](double lng, double lat) { raised.selected.emplace_back(lng, lat); }};
}

TEST(PlaceSearchBox, TypingReportsEachChangeAndAChosenPlaceFliesThere) {
  i18n::setCurrentLanguage("en");
  Raised raised;
  PlaceSearchBox box(handlersFor(raised));
  box.show();
  QTest::keyClicks(box.field, "Va");
  EXPECT_EQ(raised.texts, (std::vector<std::string>{"V", "Va"}));

  Place village;
  village.name = "Vallorcine";
  village.state = "Haute-Savoie";
  village.country = "France";
  village.lng = 6.93;
  village.lat = 46.03;
  // A place with nothing but a name gets a single line, with no line break or separator left over
  // from the empty state and country.
  Place bare;
  bare.name = "?";
  box.showResults({village, bare});
  ASSERT_TRUE(box.isListShown());
  ASSERT_EQ(box.list->count(), 2);
  EXPECT_EQ(box.list->item(0)->text().toStdString(), "Vallorcine\nHaute-Savoie · France");
  EXPECT_EQ(box.list->item(1)->text().toStdString(), "?");
  EXPECT_LE(box.list->maximumHeight(), PlaceSearchBox::kListMaxHeight);

  // Only the name is bold; the row is tall enough for both lines.
  const QFont base = box.list->font();
  const auto lines = placeItemLines(box.list->model()->index(0, 0), base);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text.toStdString(), "Vallorcine");
  EXPECT_TRUE(lines[0].font.bold());
  EXPECT_EQ(lines[1].text.toStdString(), "Haute-Savoie · France");
  EXPECT_FALSE(lines[1].font.bold());
  EXPECT_GE(box.list->sizeHintForRow(0), QFontMetrics(lines[0].font).height() + QFontMetrics(base).height());
  EXPECT_EQ(placeItemLines(box.list->model()->index(1, 0), base).size(), 1u);

  // The signal is emitted directly in place of a mouse click on the row. The choice puts the name
  // alone in the field, without the region line.
  emit box.list->itemClicked(box.list->item(0));
  ASSERT_EQ(raised.selected.size(), 1u);
  EXPECT_EQ(raised.selected[0], std::make_pair(6.93, 46.03));
  EXPECT_EQ(box.field->text().toStdString(), "Vallorcine");
  EXPECT_FALSE(box.isListShown());
}

TEST(PlaceSearchBox, MessagesAreNotChoicesAndEscapeEmptiesTheField) {
  i18n::setCurrentLanguage("en");
  Raised raised;
  PlaceSearchBox box(handlersFor(raised));
  box.show();
  box.showNoResults("Zzz");
  // A message row has text but no place lines, which sets it apart from a place. Clicking it
  // therefore reports nothing and leaves the list open.
  EXPECT_TRUE(placeItemLines(box.list->model()->index(0, 0), box.list->font()).empty());
  ASSERT_EQ(box.list->count(), 1);
  EXPECT_EQ(box.list->item(0)->text().toStdString(), "No place matches “Zzz”");
  emit box.list->itemClicked(box.list->item(0));
  EXPECT_TRUE(raised.selected.empty());
  EXPECT_TRUE(box.isListShown());

  box.showSearchError();
  EXPECT_EQ(box.list->item(0)->text().toStdString(), "Search service unavailable");

  box.field->setText("Zzz");
  box.field->setFocus();
  QTest::keyClick(box.field, Qt::Key_Escape);
  EXPECT_TRUE(box.field->text().isEmpty());
  EXPECT_FALSE(box.isListShown());
  EXPECT_EQ(raised.resets, 1);
}

}  // namespace
}  // namespace crestova::ui
