#pragma once
// The editor's place-search box: a search field and the list of places found under it. The field's
// changes go to the controller, which tells the list what to show; choosing a place flies there.

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "app/place_search_flow.h"

class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace crestova::ui {

class OutsidePressWatch;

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
