// The library sheet filled from a catalogue: country choice, search, cards and their figures.

#include "ui/library_catalogue.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "i18n/translate.h"
#include "ui/backdrop.h"
#include "ui/library_card.h"
#include "ui/library_sheet.h"
#include "ui_test_support.h"

namespace crestova::ui {
namespace {

// Each hike here feeds a different branch. The first has markup in its name, which must appear
// literally, and a distance just under 10 km. The second comes from another source, with a page of
// its own, a climb of zero and a difficulty key that "difficulties" does not list. The third has
// no climb at all and lasts over a year. Changing one value can break several tests below, because
// they share this text.
const char* kManifest = R"({
  "countries": [{"code": "ES", "name": "Spain", "flag": "🇪🇸"}, {"code": "FR", "name": "France", "flag": "🇫🇷"},
                {"code": "IT", "name": "Italy", "flag": "🇮🇹"}],
  "difficulties": {"modere": "Modéré"},
  "hikes": [
    {"id": "gr10", "name": "GR 10 <b>", "country": "FR", "region": "Pyrénées", "difficulty": "modere",
     "daysTypical": 30, "description": "Coast to coast", "source": "local", "file": "library/gr10.gpx",
     "distanceMeters": 9960, "elevationGainMeters": 850, "osmRelation": 7},
    {"id": "te-ordesa", "name": "Ordesa", "country": "ES", "region": "Huesca", "difficulty": "x-hard",
     "daysTypical": 1, "description": "Canyon in the Pyrenees", "source": "traileasy", "slug": "ordesa",
     "sourceUrl": "https://traileasy.app/t/ordesa", "distanceMeters": 10400, "elevationGainMeters": 0},
    {"id": "fr2", "name": "Calanques", "country": "FR", "region": "Provence", "difficulty": "modere",
     "daysTypical": 400, "description": "", "source": "local", "file": "library/c.gpx", "distanceMeters": 20000}
  ]})";

class PickLog : public app::LibraryEvents {
 public:
  void onOpenLibrary() override {}
  // Ids are kept in the order of the calls, so a test can check both which hikes were picked and
  // in what sequence.
  void onPickLibraryHike(const HikeEntry& hike) override { picked.push_back(hike.id); }
  std::vector<std::string> picked;
};

// The search through the children is recursive, so labels nested inside inner widgets of the card
// count too. Callers only ask whether a text is contained, which leaves the order of the labels
// free.
QStringList labelTexts(const QWidget* card) {
  QStringList texts;
  for (const QLabel* label : card->findChildren<QLabel*>()) texts << label->text();
  return texts;
}

class LibraryCatalogueTest : public ::testing::Test {
 protected:
  // The language is set before any widget is built, because the tests compare English texts.
  void SetUp() override {
    i18n::setCurrentLanguage("en");
    sheet = new LibrarySheet(&backdrop, &window);
    // The opener passed here only records the address, so clicking a link in a test starts no
    // browser.
    catalogue = new LibraryCatalogue(
        sheet, &log, [this](const QUrl& url) { opened << url; }, &window);
    window.resize(1000, 800);
    catalogue->render(std::make_shared<const LibraryManifest>(parseLibraryManifest(kManifest)));
  }
  // Titles are read from the labels of the cards, in the order of shownCards(), so a comparison
  // checks the filter, the order and the drawn text at once.
  QStringList titles() const {
    QStringList out;
    for (const LibraryCard* card : catalogue->shownCards()) out << card->titleLabel()->text();
    return out;
  }
  QWidget window;
  Backdrop backdrop;
  LibrarySheet* sheet = nullptr;
  LibraryCatalogue* catalogue = nullptr;
  PickLog log;
  QList<QUrl> opened;
};

TEST_F(LibraryCatalogueTest, CountryChoiceListsCountriesWithHikes) {
  QComboBox* country = sheet->country;
  // The three entries are the "all" choice plus Spain and France. Tests below rely on these
  // positions: index 1 is Spain and index 2 is France.
  ASSERT_EQ(country->count(), 3);  // Italy has none
  EXPECT_EQ(country->itemText(0), QStringLiteral("🌍 All countries (3)"));
  EXPECT_EQ(country->itemText(1), QStringLiteral("🇪🇸  Spain (1)"));
  EXPECT_EQ(country->itemText(2), QStringLiteral("🇫🇷  France (2)"));
  EXPECT_EQ(titles(), (QStringList{"GR 10 <b>", "Ordesa", "Calanques"}));
}

TEST_F(LibraryCatalogueTest, SearchAndCountryNarrowTheCards) {
  // The blanks and capitals must not matter. "pyr" is found in the region of the first hike and in
  // the description of Ordesa, but nowhere in Calanques.
  QTest::keyClicks(sheet->search, QStringLiteral("  PYR"));
  EXPECT_EQ(titles(), (QStringList{"GR 10 <b>", "Ordesa"}));
  // The search text is still in place, so both conditions apply: Calanques is in France but stays
  // out.
  sheet->country->setCurrentIndex(2);  // France
  EXPECT_EQ(titles(), (QStringList{"GR 10 <b>"}));
  sheet->search->setText(QStringLiteral("canyon"));  // only in Spain
  EXPECT_TRUE(titles().isEmpty());
  // Only direct children are taken, which leaves out the labels inside the cards.
  const auto empty = sheet->cardList->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
  bool shown = false;
  for (const QLabel* label : empty) {
    // The window is never shown in this test, so isVisible() would be false for everything;
    // isVisibleTo() asks whether the label would show along with its list.
    shown = shown || (label->isVisibleTo(sheet->cardList) && label->text() == "No hike matches your search.");
  }
  EXPECT_TRUE(shown);
  // A new rendering keeps the selected country.
  catalogue->render(std::make_shared<const LibraryManifest>(parseLibraryManifest(kManifest)));
  // The country code stored with the entry is compared rather than its position, so the check
  // holds whatever the order of the rebuilt list.
  EXPECT_EQ(sheet->country->currentData().toString(), QStringLiteral("FR"));
}

// A hike's load failure hides the cards behind its message; a new search or country brings them back.
TEST_F(LibraryCatalogueTest, AFailedLoadKeepsTheCardsAndANewSearchOrCountryClearsItsError) {
  // Both rounds use the same sheet: the "o" typed in the first is still there in the second, where
  // Spain is chosen and Ordesa matches it.
  for (int step = 0; step < 2; ++step) {
    SCOPED_TRACE(step == 0 ? "search" : "country");
    sheet->showLoading(true);
    sheet->showLoading(false);
    sheet->showError(QStringLiteral("Load failed: Traileasy returned HTTP 500"));
    ASSERT_TRUE(sheet->cardList->isVisibleTo(sheet));
    ASSERT_TRUE(sheet->errorLine->isVisibleTo(sheet));
    if (step == 0) {
      QTest::keyClicks(sheet->search, QStringLiteral("o"));
    } else {
      // This picks an index other than the current one, so the choice really changes and the combo
      // box signals it.
      sheet->country->setCurrentIndex(sheet->country->currentIndex() == 1 ? 2 : 1);
    }
    EXPECT_TRUE(sheet->cardList->isVisibleTo(sheet));
    EXPECT_FALSE(sheet->errorLine->isVisibleTo(sheet));
    EXPECT_TRUE(sheet->errorLine->text().isEmpty());
    EXPECT_FALSE(sheet->loadingLine->isVisibleTo(sheet));
    EXPECT_FALSE(titles().isEmpty());
  }
}

TEST_F(LibraryCatalogueTest, CardsShowFiguresSourceAndPickTheirHike) {
  const auto& cards = catalogue->shownCards();
  ASSERT_EQ(cards.size(), 3u);
  EXPECT_EQ(cards[0]->accessibleName(), QStringLiteral("Load GR 10 <b>"));
  const QStringList gr10 = labelTexts(cards[0]);
  EXPECT_TRUE(gr10.contains("MODÉRÉ"));
  // 9960 m is below 10 km and gets one decimal, so 9.96 becomes "10.0 km"; 10400 m, on the second
  // card, is shown in whole kilometres as "10 km".
  EXPECT_TRUE(gr10.contains("10.0 km"));
  EXPECT_TRUE(gr10.contains("+850 m"));
  // Long hikes use larger units: 30 days make 4.3 weeks, shown as 4, and the 400 days of the third
  // card are shown as 13 months.
  EXPECT_TRUE(gr10.contains("~4 weeks"));
  EXPECT_TRUE(gr10.contains("via OpenStreetMap"));
  EXPECT_EQ(ui::testing::shownToolTip(*cards[0]->regionLabel()), QStringLiteral("🇫🇷 Pyrénées"));
  const QStringList ordesa = labelTexts(cards[1]);
  EXPECT_TRUE(ordesa.contains("10 km"));
  EXPECT_FALSE(ordesa.contains("+0 m"));   // no climb shown
  EXPECT_TRUE(ordesa.contains("X-HARD"));  // unknown key: the key itself
  EXPECT_TRUE(labelTexts(cards[2]).contains("~13 months"));

  auto links = cards[1]->findChildren<QPushButton*>();
  // Only a hike with a page at its source gets a button, so exactly one is expected on this card.
  ASSERT_EQ(links.size(), 1);
  EXPECT_EQ(links[0]->toolTip(), QStringLiteral("Voir la fiche sur Traileasy"));
  links[0]->click();
  EXPECT_EQ(opened, QList<QUrl>{QUrl("https://traileasy.app/t/ordesa")});
  EXPECT_TRUE(log.picked.empty());  // the link is not a pick

  window.show();
  QTest::keyClick(cards[1], Qt::Key_Return);
  emit cards[0]->activated();
  // The Return key and the card's signal both end in the same callback, each with the id of its
  // own hike and in the order used here.
  EXPECT_EQ(log.picked, (std::vector<std::string>{"te-ordesa", "gr10"}));
}

// Where each shown card sits in the grid: (row, column).
std::vector<std::pair<int, int>> cardPlaces(LibrarySheet* sheet, const std::vector<LibraryCard*>& cards) {
  std::vector<std::pair<int, int>> out;
  for (LibraryCard* card : cards) {
    // A card missing from the grid has index -1, for which Qt leaves these values untouched. It is
    // then reported as (-1, -1) and cannot pass for the first cell.
    int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
    sheet->cards->getItemPosition(sheet->cards->indexOf(card), &row, &column, &rowSpan, &columnSpan);
    out.emplace_back(row, column);
  }
  return out;
}

TEST_F(LibraryCatalogueTest, CardsTakeTwoColumnsWideAndOneNarrowAfterEveryLayoutChange) {
  using Places = std::vector<std::pair<int, int>>;
  // With two columns, card i goes to row i / 2 and column i % 2, so the third card (i = 2) lands
  // at (1, 0). In one column it is simply row i.
  EXPECT_EQ(cardPlaces(sheet, catalogue->shownCards()), (Places{{0, 0}, {0, 1}, {1, 0}}));
  sheet->setWide(false);
  EXPECT_EQ(cardPlaces(sheet, catalogue->shownCards()), (Places{{0, 0}, {1, 0}, {2, 0}}));
  // Going back to wide checks that the cards are placed anew and none keeps its cell from the
  // single column.
  sheet->setWide(true);
  EXPECT_EQ(cardPlaces(sheet, catalogue->shownCards()), (Places{{0, 0}, {0, 1}, {1, 0}}));
}

TEST_F(LibraryCatalogueTest, AttributionCreditsTheSources) {
  const QString text = sheet->attribution->text();
  EXPECT_TRUE(text.contains("openstreetmap.org/copyright"));
  EXPECT_TRUE(text.contains("traileasy.app"));
  EXPECT_TRUE(text.contains("github.com/OMerkel/GPSTools"));
  // The signal is emitted directly, which spares the test from finding the link's position in the
  // text. It must reach the same opener as the links on the cards.
  emit sheet->attribution->linkActivated(QStringLiteral("https://github.com/OMerkel/GPSTools"));
  EXPECT_EQ(opened.back(), QUrl("https://github.com/OMerkel/GPSTools"));
}

}  // namespace
}  // namespace crestova::ui
