#pragma once
// The editor's place-search box: a search field and the list of places found under it. The field's
// changes go to the controller, which tells the list what to show; choosing a place flies there.

#include <QFont>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "app/place_search_flow.h"

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QModelIndex;

namespace crestova::ui {

class OutsidePressWatch;

// How a result row is drawn: the place's name in bold, then its secondary line in the list's font.
// Empty for a row that is a message rather than a place.
struct PlaceItemLine {
  QString text;
  QFont font;
};
std::vector<PlaceItemLine> placeItemLines(const QModelIndex& index, const QFont& base);

struct PlaceSearchHandlers {
  std::function<void(const std::string& text)> textChanged;
  std::function<void()> reset;  // Escape
  std::function<void(double lng, double lat)> select;
};

class PlaceSearchBox : public QWidget, public app::PlaceSearchList {
  Q_OBJECT

 public:
  static constexpr int kListMaxHeight = 320;

  explicit PlaceSearchBox(PlaceSearchHandlers handlers, QWidget* parent = nullptr);

  // app::PlaceSearchList
  void hideResults() override;
  void showResults(const std::vector<Place>& places) override;
  void showNoResults(const std::string& query) override;
  void showSearchError() override;

  bool isListShown() const;
  // The box's height with its list as shown now.
  int preferredHeight() const;

  QLineEdit* field;
  QListWidget* list;

 signals:
  void heightChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showList();
  void choose(QListWidgetItem* item);

  PlaceSearchHandlers handlers_;
  OutsidePressWatch* outside_;
};

}  // namespace crestova::ui
