/*
 * Runs the place search field with its result list: it reports typing, shows places or a message,
 * and reports the place chosen. Typed text goes out through handlers_.textChanged; showResults,
 * showNoResults and showSearchError refill the list and end in showList, which arms the watch for
 * presses outside. A choice, Escape and an outside press all go through hideResults, which empties
 * the list and disarms the watch. Item data roles carry the position and the two text lines from
 * showResults to choose and to the delegate.
 */
#include "ui/place_search_box.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/outside_press_watch.h"
#include "ui/text.h"

namespace crestova::ui {

namespace {

// Written in showResults and read back in choose and placeItemLines; each role needs its own
// number, or one value would overwrite another.
constexpr int kLngRole = Qt::UserRole;
constexpr int kLatRole = Qt::UserRole + 1;
constexpr int kPrimaryRole = Qt::UserRole + 2;
constexpr int kSecondaryRole = Qt::UserRole + 3;
constexpr int kLinePadding = 4;

// A place's name in bold over its plain secondary line; messages (no name) draw as plain items.
class PlaceItemDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const auto lines = placeItemLines(index, option.font);
    if (lines.empty()) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // With the text removed the style draws only the item's background and selection; otherwise
    // the name would appear twice, once from the style and once from the loop below.
    background.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
    painter->save();
    const bool selected = option.state & QStyle::State_Selected;
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    // Half the padding goes above the text and sizeHint leaves the other half below: two 16 px
    // lines give a height of 4 + 32 = 36, with the text from 2 to 34.
    QRect rect = option.rect.adjusted(kLinePadding, kLinePadding / 2, -kLinePadding, 0);
    for (const auto& line : lines) {
      const QFontMetrics metrics(line.font);
      painter->setFont(line.font);
      const QRect row(rect.left(), rect.top(), rect.width(), metrics.height());
      painter->drawText(row, Qt::AlignLeft | Qt::AlignVCenter,
                        metrics.elidedText(line.text, Qt::ElideRight, row.width()));
      rect.setTop(rect.top() + metrics.height());
    }
    painter->restore();
  }

  // Must measure the same lines and fonts as paint, or rows would be cut off. The width is that of
  // the full text; paint shortens it when the row is narrower.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const auto lines = placeItemLines(index, option.font);
    if (lines.empty()) return QStyledItemDelegate::sizeHint(option, index);
    int height = kLinePadding;
    int width = 0;
    for (const auto& line : lines) {
      const QFontMetrics metrics(line.font);
      height += metrics.height();
      width = std::max(width, metrics.horizontalAdvance(line.text));
    }
    return {width + 2 * kLinePadding, height};
  }
};

}  // namespace

// An empty result marks an item without a name, which tells the delegate to fall back to its base
// class.
std::vector<PlaceItemLine> placeItemLines(const QModelIndex& index, const QFont& base) {
  const QString primary = index.data(kPrimaryRole).toString();
  if (primary.isEmpty()) return {};
  QFont bold = base;
  bold.setBold(true);
  std::vector<PlaceItemLine> lines{{primary, bold}};
  const QString secondary = index.data(kSecondaryRole).toString();
  if (!secondary.isEmpty()) lines.push_back({secondary, base});
  return lines;
}

PlaceSearchBox::PlaceSearchBox(PlaceSearchHandlers handlers, QWidget* parent)
    : QWidget(parent), handlers_(std::move(handlers)) {
  setObjectName(QStringLiteral("editor-search"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  field = new QLineEdit(this);
  field->setObjectName(QStringLiteral("editor-search-field"));
  field->setPlaceholderText(QString::fromUtf8("🔍 ") + translated("editor.search_placeholder"));
  field->setClearButtonEnabled(true);
  // No completion or spell checking: a plain field.
  field->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
  field->installEventFilter(this);
  list = new QListWidget(this);
  list->setObjectName(QStringLiteral("editor-search-results"));
  list->setMaximumHeight(kListMaxHeight);
  list->setWordWrap(true);
  list->setItemDelegate(new PlaceItemDelegate(list));
  list->hide();
  column->addWidget(field);
  column->addWidget(list);

  // textEdited fires for the user's edits only, so the setText in choose and the clear on Escape
  // do not start another search.
  connect(field, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (handlers_.textChanged) handlers_.textChanged(text.toStdString());
  });
  connect(list, &QListWidget::itemClicked, this, &PlaceSearchBox::choose);
  connect(list, &QListWidget::itemActivated, this, &PlaceSearchBox::choose);
  // The inside list can stay empty, since the field and the result list are both children of this
  // box.
  outside_ = new OutsidePressWatch(this, {}, [this] { hideResults(); }, this);
}

// Asks for the list's own hidden flag, which holds even while the box itself is not on screen;
// isVisible would be false then.
bool PlaceSearchBox::isListShown() const { return !list->isHidden(); }

// The first 4 is the column's spacing. With a 30 px field, three 36 px rows and a 1 px frame this
// gives 30 + 4 + (108 + 2 + 4) = 148, unless kListMaxHeight caps the list part.
int PlaceSearchBox::preferredHeight() const {
  int height = field->sizeHint().height();
  if (isListShown()) {
    int rows = 0;
    for (int i = 0; i < list->count(); ++i) rows += list->sizeHintForRow(i);
    height += 4 + std::min(kListMaxHeight, rows + 2 * list->frameWidth() + 4);
  }
  return height;
}

void PlaceSearchBox::hideResults() {
  list->clear();
  list->hide();
  outside_->disarm();
  // Sent last, so a listener that asks for preferredHeight gets the height without the list.
  emit heightChanged();
}

// Fill the list before calling this: heightChanged may lead to preferredHeight, which measures the
// rows present.
void PlaceSearchBox::showList() {
  list->show();
  outside_->arm();
  emit heightChanged();
}

void PlaceSearchBox::showResults(const std::vector<Place>& places) {
  list->clear();
  for (const Place& place : places) {
    const PlaceLabel label = formatGeocodeLabel(place);
    QString text = qs(label.primary);
    if (!label.secondary.empty()) text += QLatin1Char('\n') + qs(label.secondary);
    // Passing the list as parent appends the item and makes the list its owner.
    auto* item = new QListWidgetItem(text, list);
    item->setData(kLngRole, place.lng);
    item->setData(kLatRole, place.lat);
    item->setData(kPrimaryRole, qs(label.primary));
    item->setData(kSecondaryRole, qs(label.secondary));
  }
  showList();
}

void PlaceSearchBox::showNoResults(const std::string& query) {
  list->clear();
  // Has no kPrimaryRole, so placeItemLines returns nothing and the delegate draws it as a plain
  // item.
  auto* item = new QListWidgetItem(translated("editor.search_no_results", {{"q", query}}), list);
  item->setFlags(Qt::ItemIsEnabled);  // a message: drawn as text, never chosen
  showList();
}

void PlaceSearchBox::showSearchError() {
  list->clear();
  auto* item = new QListWidgetItem(translated("editor.search_error"), list);
  item->setFlags(Qt::ItemIsEnabled);  // a message: drawn as text, never chosen
  showList();
}

void PlaceSearchBox::choose(QListWidgetItem* item) {
  if (!item || !(item->flags() & Qt::ItemIsSelectable)) return;
  // Everything needed is read before hideResults, whose clear() deletes the item. The handler runs
  // last, when the box is already closed.
  const double lng = item->data(kLngRole).toDouble();
  const double lat = item->data(kLatRole).toDouble();
  field->setText(item->data(kPrimaryRole).toString());
  hideResults();
  field->clearFocus();
  if (handlers_.select) handlers_.select(lng, lat);
}

bool PlaceSearchBox::eventFilter(QObject* watched, QEvent* event) {
  // Escape belongs to the field while it has the focus, not to the window's shortcut.
  if (watched == field && event->type() == QEvent::ShortcutOverride &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    // Accepting the override makes Qt deliver Escape as an ordinary key press, which the next
    // branch handles.
    event->accept();
    return true;
  }
  if (watched == field && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    // Clearing in code sends no textChanged, so handlers_.reset is what reports the cancelled
    // search.
    field->clear();
    hideResults();
    field->clearFocus();
    if (handlers_.reset) handlers_.reset();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace crestova::ui
