#pragma once
// The library sheet's frame: search field, country choice, loading and error lines, the card list
// and the attribution. The catalogue renderer fills the cards and the country list.

#include "ui/sheet.h"

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;

namespace crestova::ui {

class LibrarySheet : public Sheet {
  Q_OBJECT

 public:
  LibrarySheet(Backdrop* backdrop, QWidget* parent = nullptr);

  void showLoading(bool loading);
  void showError(const QString& text);  // above the cards; empty: hides and empties the error line
  // Two card columns in the wide layout, one in the narrow.
  int cardColumns() const { return isWide() ? 2 : 1; }

  QLineEdit* search;
  QComboBox* country;
  QLabel* loadingLine;
  QLabel* errorLine;
  QWidget* cardList;
  QGridLayout* cards;
  QLabel* attribution;
};

}  // namespace crestova::ui
