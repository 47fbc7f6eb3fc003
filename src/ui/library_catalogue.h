#pragma once
// Fills the library sheet from the catalogue: the country choice, the search and the cards. The cards
// are made once per catalogue; a change of country or search only places the matching ones, so the
// list follows every keystroke.

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/screen_events.h"
#include "services/hike_catalogue.h"

class QLabel;

namespace crestova::ui {

class LibraryCard;
class LibrarySheet;

class LibraryCatalogue : public QObject {
  Q_OBJECT

 public:
  // events may be null (nothing is picked); openExternal opens source links.
  LibraryCatalogue(LibrarySheet* sheet, app::LibraryEvents* events, std::function<void(const QUrl&)> openExternal,
                   QObject* parent = nullptr);

  // Keeps the catalogue, rebuilds the country choice (keeping the selection) and the cards.
  void render(std::shared_ptr<const LibraryManifest> manifest);
  // Places the cards of the selected country and search text.
  void rebuildCards();

  const std::vector<LibraryCard*>& shownCards() const { return shown_; }
  QString selectedCountry() const { return QString::fromStdString(country_); }

 private:
  LibraryCard* makeCard(const HikeEntry& hike);
  void clearCards();
  void backToTheList();

  LibrarySheet* sheet_;
  app::LibraryEvents* events_;
  std::function<void(const QUrl&)> openExternal_;
  std::shared_ptr<const LibraryManifest> manifest_;
  std::string country_;  // empty: all
  std::string search_;   // trimmed, lower case
  std::vector<LibraryCard*> cards_;  // one per hike, in manifest order
  std::vector<LibraryCard*> shown_;
  QLabel* noResults_ = nullptr;
  bool filling_ = false;
};

}  // namespace crestova::ui
