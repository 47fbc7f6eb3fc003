/*
 * Tests the desktop host at two levels. Haptics, links and confirmations go through callbacks
 * injected into the host, which record what they receive, so no real device, browser or window is
 * involved. The message box tests open a real QMessageBox and answer it from a zero-delay timer,
 * which must be queued before the box is opened and fires once the event loop runs. Answers come
 * back through a callback, so those tests pump events until it has run.
 */
#include "platform/desktop_host.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <vector>

namespace crestova {
namespace {

// Labels left out stay empty optionals, which select the preset buttons instead of custom ones.
host::ConfirmRequest confirmRequest(std::string message, std::optional<std::string> ok = {},
                                    std::optional<std::string> cancel = {}) {
  host::ConfirmRequest r;
  r.message = std::move(message);
  r.okLabel = std::move(ok);
  r.cancelLabel = std::move(cancel);
  r.kind = "warning";
  return r;
}

TEST(DesktopHostHaptics, PlaysThePatternOfTheIntensity) {
  DesktopHost host;
  std::vector<host::HapticPattern> played;
  host.setHapticPerformer([&](host::HapticPattern p) { played.push_back(p); });
  host.triggerHaptic("success");
  host.triggerHaptic("error");
  host.triggerHaptic("medium");
  // Comparing the whole vector also checks the order and that each trigger played exactly one
  // pattern.
  EXPECT_EQ(played, (std::vector{host::HapticPattern::Alignment, host::HapticPattern::LevelChange,
                                 host::HapticPattern::Generic}));
}

TEST(DesktopHostLinks, OpensOnlyAbsoluteHttpAndHttpsAddresses) {
  DesktopHost host;
  std::vector<QUrl> opened;
  host.setLinkOpener([&](const QUrl& url) { opened.push_back(url); });

  const struct {
    const char* text;
    bool opens;
  } cases[] = {
      {"https://www.openstreetmap.org/node/123", true},
      {"http://example.org/a?b=c#d", true},
      {"HTTPS://CRESTOVA.APP/download", true},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"mailto:someone@example.org", false},
      {"ftp://example.org/file", false},
      {"/relative/path", false},
      {"www.example.org", false},
      {"-a https://example.org", false},
      {"--help", false},
      {"https://", false},
      {"http:example.org", false},
      {" https://example.org", false},
      {"", false},
  };
  for (const auto& c : cases) {
    opened.clear();
    host.openExternal(c.text);
    EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.text;
    // EXPECT_EQ does not end the test, so the emptiness check keeps opened[0] from reading an
    // empty vector.
    if (c.opens && !opened.empty()) {
      EXPECT_EQ(opened[0], QUrl(c.text)) << c.text;
    }
  }
}

TEST(DesktopHostConfirm, AnswersTrueExactlyForTheOkButton) {
  DesktopHost host;
  host::MessageDialog shown;
  std::optional<std::string> press;
  // The presenter answers before it returns, so the result is already in answers when confirm
  // returns. It reads press by reference, which is why each case sets press first.
  host.setDialogPresenter([&](const host::MessageDialog& dialog, DesktopHost::DialogAnswer answer) {
    shown = dialog;
    answer(press);
  });

  // The last case presses "Ok" while the accepting button is labelled "Download" and expects
  // false: the answer is compared with the label in use, not with a fixed word.
  const struct {
    host::ConfirmRequest request;
    std::optional<std::string> pressed;
    bool expected;
  } cases[] = {
      {confirmRequest("Clear the route?"), "Ok", true},
      {confirmRequest("Clear the route?"), "Cancel", false},
      {confirmRequest("Clear the route?"), std::nullopt, false},
      {confirmRequest("Download 120 tiles?", "Download", "Later"), "Download", true},
      {confirmRequest("Download 120 tiles?", "Download", "Later"), "Later", false},
      {confirmRequest("Download 120 tiles?", "Download", "Later"), "Ok", false},
  };
  for (const auto& c : cases) {
    press = c.pressed;
    std::vector<bool> answers;
    host.confirm(c.request, [&](bool yes) { answers.push_back(yes); });
    // A one-element vector on the right means the callback must have run exactly once.
    EXPECT_EQ(answers, std::vector<bool>{c.expected})
        << c.request.message << " / " << c.pressed.value_or("-");
    EXPECT_EQ(shown.message, c.request.message);
    EXPECT_EQ(shown.kind, "warning");
  }
}

// The real message box, answered by clicking its buttons once it shows.
class MessageBoxTest : public testing::Test {
 protected:
  // Clicks the button with the given text in the message box that opens next.
  static void clickWhenShown(const QString& text) {
    // The text is captured by value because the lambda runs after this function has returned.
    QTimer::singleShot(0, [text] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      // A box that is not the active modal widget is looked up among the visible top-level windows
      // instead.
      if (box == nullptr) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
          if (auto* candidate = qobject_cast<QMessageBox*>(w); candidate && candidate->isVisible())
            box = candidate;
        }
      }
      ASSERT_NE(box, nullptr);
      for (QAbstractButton* button : box->buttons()) {
        // Qt marks keyboard shortcuts with '&' in button texts. The removal works on a copy, so
        // the button keeps its label.
        if (button->text().remove('&') == text) {
          button->click();
          return;
        }
      }
      ADD_FAILURE() << "no button " << text.toStdString();
      // Closing the box produces an answer, so the waiting loop in run can end early.
      box->reject();
    });
  }

  // The outer optional is empty when no answer came at all; the inner one is empty when the box
  // was closed without a button.
  static std::optional<std::optional<std::string>> run(const host::MessageDialog& dialog,
                                                       const QString& click) {
    std::optional<std::optional<std::string>> answer;
    int calls = 0;
    clickWhenShown(click);
    DesktopHost::showMessageBox(nullptr, dialog, [&](std::optional<std::string> label) {
      ++calls;
      // This fills the outer optional even when label is empty, which is what ends the loop below.
      answer = std::move(label);
    });
    // The round limit turns a box that never answers into a failed check instead of a hang.
    for (int i = 0; i < 200 && !answer; ++i) QApplication::processEvents(QEventLoop::AllEvents, 10);
    // Further passes give a surplus second answer the chance to be counted.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_EQ(calls, 1);
    return answer;
  }
};

TEST_F(MessageBoxTest, CustomLabelsAreTheButtonsAndTheirAnswers) {
  const host::MessageDialog dialog =
      host::confirmationDialog(confirmRequest("Delete <b>flag</b>?", "Delete", "Keep"));
  EXPECT_EQ(run(dialog, "Delete"), std::optional<std::string>("Delete"));
  EXPECT_EQ(run(dialog, "Keep"), std::optional<std::string>("Keep"));
}

TEST_F(MessageBoxTest, PresetButtonsAnswerOkAndCancel) {
  const host::MessageDialog dialog = host::confirmationDialog(confirmRequest("Cancel the editor?"));
  // The visible text of standard buttons depends on Qt's translation and platform, so it is read
  // from a real button, while the answers stay "Ok" and "Cancel". The temporary box lives until
  // the end of the statement, long enough for text() to be called on its button.
  const QString okText = QMessageBox().addButton(QMessageBox::Ok)->text().remove('&');
  const QString cancelText = QMessageBox().addButton(QMessageBox::Cancel)->text().remove('&');
  EXPECT_EQ(run(dialog, okText), std::optional<std::string>("Ok"));
  EXPECT_EQ(run(dialog, cancelText), std::optional<std::string>("Cancel"));
}

TEST_F(MessageBoxTest, TheMessageIsShownAsPlainText) {
  std::optional<QString> text;
  std::optional<Qt::TextFormat> format;
  // Text and format must be read while the box is still open. If no box is found, both optionals
  // stay empty and the comparisons at the end fail.
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
        text = box->text();
        format = box->textFormat();
        box->reject();
      }
    }
  });
  bool answered = false;
  DesktopHost::showMessageBox(nullptr, host::confirmationDialog(confirmRequest("<img src=x> & <b>Col</b>")),
                              [&](std::optional<std::string> label) {
                                answered = true;
                                EXPECT_FALSE(label) << "closed without a button";
                              });
  for (int i = 0; i < 200 && !answered; ++i) QApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_TRUE(answered);
  EXPECT_EQ(text, QString("<img src=x> & <b>Col</b>"));
  EXPECT_EQ(format, Qt::PlainText);
}

TEST_F(MessageBoxTest, ABoxClosedWithItsParentStillAnswersOnce) {
  auto* parent = new QWidget;
  int calls = 0;
  // The starting value makes an answer without a label distinguishable from no answer.
  std::optional<std::string> label = "unset";
  DesktopHost::showMessageBox(parent, host::confirmationDialog(confirmRequest("m")),
                              [&](std::optional<std::string> l) {
                                ++calls;
                                label = std::move(l);
                              });
  // Nothing clicks a button here, so showMessageBox has to return with the box still open for this
  // line to be reached.
  delete parent;
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(label);
}

}  // namespace
}  // namespace crestova
