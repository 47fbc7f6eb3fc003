// Library cards' look and activation, difficulty badges.

#include "ui/library_card.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include "ui/style_class.h"

namespace crestova::ui {
namespace {

// Builds badges and cards on their own, with no sheet or catalogue around them, and reads back
// label texts, style classes and signals. Each card gets its texts and a fixed size before it is
// shown, because the cut texts depend on the room they have. Activation is counted through the
// card's signal.
TEST(DifficultyBadge, TintedByKnownCodesOnly) {
  const std::vector<std::pair<QString, QString>> cases = {
      {QStringLiteral("facile"), QStringLiteral("badge-facile")},
      {QStringLiteral("modere"), QStringLiteral("badge-modere")},
      {QStringLiteral("difficile"), QStringLiteral("badge-difficile")},
      {QStringLiteral("tres-difficile"), QStringLiteral("badge-tres-difficile")}};
  for (const auto& [code, tint] : cases) {
    std::unique_ptr<QLabel> badge(makeDifficultyBadge(QStringLiteral("Easy"), code));
    EXPECT_TRUE(hasStyleClass(badge.get(), tint)) << code.toStdString();
    EXPECT_EQ(badge->text(), QStringLiteral("EASY"));
  }
  // A code outside the four keeps only the base class, so it gets no tint, and markup in the label
  // stays literal text.
  std::unique_ptr<QLabel> other(makeDifficultyBadge(QStringLiteral("<b>?</b>"), QStringLiteral("extreme")));
  EXPECT_EQ(styleClasses(other.get()), QStringList{QStringLiteral("badge")});
  EXPECT_EQ(other->textFormat(), Qt::PlainText);
}

TEST(LibraryCard, RegionOnOneLineAndDescriptionClamped) {
  LibraryCard card;
  card.setTitle(QStringLiteral("Tour du Mont Blanc"));
  card.setRegion(
      QStringLiteral("Haute-Savoie, Vallée d'Aoste, Valais — France, Italie, Suisse, et bien plus encore"));
  // 32 characters repeated 20 times make 640, far more than the clamped lines hold at this width.
  card.setDescription(QString(QStringLiteral("Un grand tour autour du massif. ")).repeated(20));
  card.resize(260, 200);
  card.show();
  const QString region = card.regionLabel()->text();
  EXPECT_FALSE(region.contains(QLatin1Char('\n')));
  EXPECT_TRUE(region.endsWith(QStringLiteral("…")));
  // The uncut region stays available beside the shortened label; both start with the same ten
  // characters.
  EXPECT_EQ(card.fullRegion().left(10), region.left(10));
  const QString description = card.descriptionLabel()->text();
  // A text of n lines holds n - 1 line breaks.
  EXPECT_LE(description.count(QLatin1Char('\n')), LibraryCard::kDescriptionLines - 1);
  EXPECT_TRUE(description.endsWith(QStringLiteral("…")));
}

TEST(LibraryCard, ClickEnterAndSpaceActivate) {
  LibraryCard card;
  card.setTitle(QStringLiteral("GR 20"));
  card.resize(260, 120);
  card.show();
  QSignalSpy activated(&card, &LibraryCard::activated);
  QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(20, 20));
  QTest::keyClick(&card, Qt::Key_Return);
  QTest::keyClick(&card, Qt::Key_Space);
  EXPECT_EQ(activated.count(), 3);
  EXPECT_EQ(card.accessibleName(), QStringLiteral("GR 20"));
}

}  // namespace
}  // namespace crestova::ui
