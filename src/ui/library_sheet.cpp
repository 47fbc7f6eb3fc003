/*
 * Builds the library sheet's widgets from top to bottom and switches the sheet between loading,
 * error and list. The constructor fills one content column and leaves the error text, the
 * attribution and the cards empty. After that, showLoading and showError change each widget's Qt
 * visibility and its "hidden" style class together, so the two have to stay in step. Loading hides
 * the cards and any error; an error text brings the cards back.
 */
#include "ui/library_sheet.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "ui/icons.h"
#include "ui/style_class.h"
#include "ui/text.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace crestova::ui {

LibrarySheet::LibrarySheet(Backdrop* backdrop, QWidget* parent)
    : Sheet(translated("library.title"), translated("library.close"), backdrop, parent) {
  addStyleClasses(this, QStringLiteral("sheet-library"));
  setObjectName(QStringLiteral("librarySheet"));
  content()->setSpacing(12);

  search = new QLineEdit(contentWidget());
  addStyleClasses(search, QStringLiteral("search"));
  search->setPlaceholderText(translated("library.search_placeholder"));
  search->setAccessibleName(translated("library.search_placeholder"));
  search->setClearButtonEnabled(true);
  search->addAction(QIcon(toolbarPixmap(QStringLiteral("search"), theme::kDimText, 18)),
                    QLineEdit::LeadingPosition);
  content()->addWidget(search);

  country = new QComboBox(contentWidget());
  addStyleClasses(country, QStringLiteral("select"));
  country->setAccessibleName(translated("library.filter_countries"));
  content()->addWidget(country);

  loadingLine =
      makeText(translated("library.loading"), QStringLiteral("library-loading hidden"), contentWidget());
  // Starts in the state showLoading(false) sets: hidden for Qt and carrying the "hidden" class.
  loadingLine->hide();
  content()->addWidget(loadingLine);

  errorLine = makeText(QString(), QStringLiteral("library-error hidden"), contentWidget());
  errorLine->setWordWrap(true);
  errorLine->hide();
  content()->addWidget(errorLine);

  cardList = new QWidget(contentWidget());
  cardList->setObjectName(QStringLiteral("libraryCards"));
  addStyleClasses(cardList, QStringLiteral("library-cards"));
  cards = new QGridLayout(cardList);
  cards->setContentsMargins(0, 0, 0, 0);
  cards->setSpacing(10);
  content()->addWidget(cardList);

  auto* rule = new QFrame(contentWidget());
  rule->setFrameShape(QFrame::HLine);
  addStyleClasses(rule, QStringLiteral("rule"));
  rule->setFixedHeight(1);
  content()->addWidget(rule);
  attribution = makeText(QString(), QStringLiteral("library-attribution hint"), contentWidget());
  attribution->setWordWrap(true);
  content()->addWidget(attribution);
  // Takes the leftover height, so a short list stays at the top of the sheet.
  content()->addStretch(1);

  // The queued call waits for a later turn of the event loop; with the sheet as its context it is
  // dropped if the sheet is destroyed first.
  connect(this, &Sheet::aboutToOpen, this, [this] {
    // Focus the search field once the sheet is on screen, without scrolling the list.
    QMetaObject::invokeMethod(
        this, [this] { search->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
  });
}

// Ending the loading does not touch the error line: a message set by showError survives
// showLoading(false), while showLoading(true) hides it.
void LibrarySheet::showLoading(bool loading) {
  loadingLine->setVisible(loading);
  setStyleClass(loadingLine, QStringLiteral("hidden"), !loading);
  if (loading) {
    errorLine->setVisible(false);
    setStyleClass(errorLine, QStringLiteral("hidden"), true);
  }
  cardList->setVisible(!loading);
  setStyleClass(cardList, QStringLiteral("hidden"), loading);
}

// An empty text leaves the card list as it is, so clearing the error during loading does not
// reveal the cards. The loading line is left to showLoading in both cases.
void LibrarySheet::showError(const QString& text) {
  if (text.isEmpty()) {
    errorLine->clear();
    errorLine->setVisible(false);
    setStyleClass(errorLine, QStringLiteral("hidden"), true);
    return;
  }
  errorLine->setText(text);
  errorLine->setVisible(true);
  setStyleClass(errorLine, QStringLiteral("hidden"), false);
  // A hike that failed to load leaves the list in reach: the user picks another one.
  cardList->setVisible(true);
  setStyleClass(cardList, QStringLiteral("hidden"), false);
}

}  // namespace crestova::ui
