/*
 * Fills the library sheet with one card per hike and narrows them by country and search text.
 * render() takes a manifest, refills the country list and builds the cards; rebuildCards() then
 * only places, shows or hides those cards, and also runs when the search, country or sheet width
 * changes. Cards sit in the same order as the manifest's hikes, because the filter's results are
 * used as indexes into them. Activating a card reports its hike to the events object, and links go
 * through the handler given at construction.
 */
#include "ui/library_catalogue.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "i18n/formats.h"
#include "ui/library_card.h"
#include "ui/library_sheet.h"
#include "ui/style_class.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace crestova::ui {
namespace {

QLabel* figure(const QString& text) {
  auto* label = new QLabel(text);
  // Plain text keeps characters such as "<" from being read as markup.
  label->setTextFormat(Qt::PlainText);
  addStyleClasses(label, QStringLiteral("badge badge-figure"));
  return label;
}

}  // namespace

LibraryCatalogue::LibraryCatalogue(LibrarySheet* sheet, app::LibraryEvents* events,
                                   std::function<void(const QUrl&)> openExternal, QObject* parent)
    : QObject(parent), sheet_(sheet), events_(events), openExternal_(std::move(openExternal)) {
  sheet_->attribution->setTextFormat(Qt::RichText);
  sheet_->attribution->setText(translated("library.attribution") + QStringLiteral("<br>") +
                               translated("library.attribution_tracks"));
  sheet_->attribution->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  // With this on, QLabel would open links itself and not emit linkActivated, bypassing the handler
  // below.
  sheet_->attribution->setOpenExternalLinks(false);
  connect(sheet_->attribution, &QLabel::linkActivated, this, [this](const QString& link) {
    if (openExternal_) openExternal_(QUrl(link));
  });
  // Two columns wide, one narrow: the shown cards are placed again.
  connect(sheet_, &Sheet::wideChanged, this, [this] { rebuildCards(); });
  connect(sheet_->search, &QLineEdit::textChanged, this, [this](const QString& text) {
    // Kept even before a manifest arrives; rebuildCards() does nothing then, and render() applies
    // the text later.
    search_ = normalizeSearch(text.toStdString());
    backToTheList();
    rebuildCards();
  });
  connect(sheet_->country, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (filling_ || index < 0) return;
    country_ = sheet_->country->itemData(index).toString().toStdString();
    backToTheList();
    rebuildCards();
  });
}

void LibraryCatalogue::render(std::shared_ptr<const LibraryManifest> manifest) {
  manifest_ = std::move(manifest);
  if (!manifest_) return;
  // Clearing and filling the list emits currentIndexChanged. Without this guard the first added
  // item would overwrite the chosen country while the loop is still comparing against it.
  filling_ = true;
  sheet_->country->clear();
  // A country absent from the new manifest falls back to the first option.
  int selected = 0;
  for (const CountryOption& option : countryOptions(*manifest_)) {
    // Read before the item is added, the count is the index it will get: 2 for the third option.
    if (option.code == country_) selected = sheet_->country->count();
    sheet_->country->addItem(qs(option.label), qs(option.code));
  }
  sheet_->country->setCurrentIndex(selected);
  // Brings the filter in line with the option really shown, which matters after a fallback.
  country_ = sheet_->country->itemData(selected).toString().toStdString();
  filling_ = false;

  clearCards();
  cards_.reserve(manifest_->hikes.size());
  for (const HikeEntry& hike : manifest_->hikes) cards_.push_back(makeCard(hike));
  rebuildCards();
}

// A hike that failed to load left its error above the cards; a new search or country is a new start.
void LibraryCatalogue::backToTheList() {
  if (!manifest_ || sheet_->errorLine->isHidden()) return;
  sheet_->showError(QString());
  sheet_->showLoading(false);
}

void LibraryCatalogue::clearCards() {
  // The shown list points to these same cards, so it must be emptied here too, before
  // rebuildCards() walks it.
  for (LibraryCard* card : cards_) delete card;
  cards_.clear();
  shown_.clear();
}

LibraryCard* LibraryCatalogue::makeCard(const HikeEntry& hike) {
  auto* card = new LibraryCard(sheet_->cardList);
  // Stays hidden and outside the grid until rebuildCards() picks it.
  card->hide();
  card->setTitle(qs(hike.name));
  card->setAccessibleName(translated("library.card_load_aria", {{"name", hike.name}}));
  const std::string flag = countryFlag(*manifest_, hike.country);
  card->setRegion(qs(flag.empty() ? hike.region : flag + " " + hike.region));
  card->setDescription(qs(hike.description));
  card->addBadge(makeDifficultyBadge(qs(difficultyLabel(*manifest_, hike.difficulty)), qs(hike.difficulty)));
  card->addBadge(figure(qs(i18n::formatKm(hike.distanceMeters))));
  // A hike for which no gain text is returned simply gets no such badge.
  if (auto gain = i18n::formatGain(hike.elevationGainMeters)) card->addBadge(figure(qs(*gain)));
  card->addBadge(figure(qs(i18n::formatTypicalDays(hike.daysTypical))));
  if (hike.source == "traileasy" && hike.sourceUrl) {
    auto* link = makeLinkButton(QStringLiteral("traileasy.app ↗"));
    link->setToolTip(QStringLiteral("Voir la fiche sur Traileasy"));
    // Captured by value, so the click does not depend on the manifest entry.
    const QUrl url(qs(*hike.sourceUrl));
    connect(link, &QAbstractButton::clicked, this, [this, url] {
      if (openExternal_) openExternal_(url);
    });
    card->addSourceMark(link);
  } else if (hike.source == "local" && hike.osmRelation) {
    card->addSourceMark(figure(QStringLiteral("via OpenStreetMap")));
  }
  // The lambda holds its own copy of the hike for the same reason.
  connect(card, &LibraryCard::activated, this, [this, hike] {
    if (events_) events_->onPickLibraryHike(hike);
  });
  return card;
}

void LibraryCatalogue::rebuildCards() {
  if (!manifest_) return;
  QGridLayout* grid = sheet_->cards;
  // Repainting is held back until the end, so the half-filled grid is not drawn.
  sheet_->cardList->setUpdatesEnabled(false);
  for (LibraryCard* card : shown_) {
    grid->removeWidget(card);
    // Leaving the layout does not hide a widget; it would stay visible at its old place.
    card->hide();
  }
  shown_.clear();
  if (noResults_ != nullptr) {
    grid->removeWidget(noResults_);
    noResults_->hide();
  }
  const auto kept = filterHikes(*manifest_, country_, search_);
  const int columns = sheet_->cardColumns();
  if (kept.empty()) {
    // Created on the first empty result and reused afterwards, spanning the full row.
    if (noResults_ == nullptr) {
      noResults_ =
          makeText(translated("library.no_results"), QStringLiteral("library-empty hint"), sheet_->cardList);
    }
    grid->addWidget(noResults_, 0, 0, 1, columns);
    noResults_->show();
  }
  shown_.reserve(kept.size());
  for (std::size_t i = 0; i < kept.size(); ++i) {
    LibraryCard* card = cards_[kept[i]];
    // Fills row by row: with 2 columns, the sixth card (i = 5) lands in row 2, column 1, counting
    // from 0. The column count must be at least 1.
    grid->addWidget(card, static_cast<int>(i) / columns, static_cast<int>(i) % columns);
    card->show();
    shown_.push_back(card);
  }
  sheet_->cardList->setUpdatesEnabled(true);
}

}  // namespace crestova::ui
