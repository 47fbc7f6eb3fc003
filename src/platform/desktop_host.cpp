/*
 * Connects host requests to replaceable functions for haptics, links and dialogs, with Qt defaults
 * for the last two. A confirmation is turned into a dialog description, handed to the presenter,
 * and its pressed label is translated back into true or false. The default presenter shows a
 * message box without blocking, so the answer arrives after the call has returned and everything
 * it needs is held by the callbacks.
 */
#include "platform/desktop_host.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>
#include <memory>

namespace crestova {

namespace {

QMessageBox::Icon iconFor(const std::string& kind) {
  if (kind == "warning") return QMessageBox::Warning;
  if (kind == "error") return QMessageBox::Critical;
  // Unknown kinds, including an empty one, show as information.
  return QMessageBox::Information;
}

}  // namespace

DesktopHost::DesktopHost(QWidget* window)
    : window_(window), opener_([](const QUrl& url) { QDesktopServices::openUrl(url); }) {
  // Reads window_ when a dialog is shown, so a window destroyed by then gives a null parent.
  // Capturing this relies on the class not being copyable.
  presenter_ = [this](const host::MessageDialog& dialog, DialogAnswer answer) {
    showMessageBox(window_, dialog, std::move(answer));
  };
}

void DesktopHost::triggerHaptic(std::string_view intensity) {
  if (haptics_) haptics_(host::hapticPatternFor(intensity));
}

std::optional<QUrl> DesktopHost::externalLink(std::string_view text) {
  const QUrl url(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  // Text without a scheme parses as relative and is refused; "mailto:" and "file:" fail the scheme
  // test. The host test catches an http address that names no server.
  if (!url.isValid() || url.isRelative() || (scheme != "http" && scheme != "https") || url.host().isEmpty()) {
    return std::nullopt;
  }
  return url;
}

void DesktopHost::openExternal(std::string_view text) {
  // The address goes to the opener as one argument, never through a shell.
  if (const auto url = externalLink(text); url && opener_) opener_(*url);
}

void DesktopHost::confirm(const host::ConfirmRequest& request, std::function<void(bool)> answer) {
  const host::MessageDialog dialog = host::confirmationDialog(request);
  // The dialog is captured by value because the answer may come after this function's locals are
  // gone.
  presenter_(dialog, [dialog, answer = std::move(answer)](std::optional<std::string> pressed) {
    if (answer) answer(host::isConfirmed(dialog, pressed));
  });
}

void DesktopHost::showMessageBox(QWidget* parent, const host::MessageDialog& dialog, DialogAnswer answer) {
  auto* box = new QMessageBox(parent);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setIcon(iconFor(dialog.kind));
  box->setWindowTitle(dialog.title.empty() ? QStringLiteral("Crestova")
                                           : QString::fromStdString(dialog.title));
  // Messages may quote outside text (names from files): never read it as markup.
  box->setTextFormat(Qt::PlainText);
  box->setText(QString::fromStdString(dialog.message));

  QAbstractButton* ok = nullptr;
  QAbstractButton* cancel = nullptr;
  switch (dialog.buttons) {
    case host::DialogButtons::OkCancel:
      ok = box->addButton(QMessageBox::Ok);
      cancel = box->addButton(QMessageBox::Cancel);
      break;
    case host::DialogButtons::YesNo:
      ok = box->addButton(QMessageBox::Yes);
      cancel = box->addButton(QMessageBox::No);
      break;
    case host::DialogButtons::OkCancelCustom:
      ok = box->addButton(QString::fromStdString(dialog.okText), QMessageBox::AcceptRole);
      cancel = box->addButton(QString::fromStdString(dialog.cancelText), QMessageBox::RejectRole);
      break;
  }
  // Enter presses the OK button and Escape the cancel one, so Escape answers with cancelText
  // rather than with nothing.
  box->setDefaultButton(qobject_cast<QPushButton*>(ok));
  box->setEscapeButton(cancel);

  // The answer runs once: when a button closes the box, or with nothing if the box goes away unanswered.
  auto pending = std::make_shared<DialogAnswer>(std::move(answer));
  auto reply = [pending](std::optional<std::string> label) {
    if (!*pending) return;
    // The stored function is emptied before the call, so a second reply, even one triggered from
    // inside the answer, finds nothing to run.
    auto once = std::move(*pending);
    *pending = nullptr;
    once(std::move(label));
  };
  QObject::connect(box, &QMessageBox::finished, box, [box, ok, cancel, dialog, reply] {
    const QAbstractButton* clicked = box->clickedButton();
    if (clicked != nullptr && clicked == ok) {
      // Replies with the dialog's own label, not the caption shown: a Yes button still answers
      // okText.
      reply(dialog.okText);
    } else if (clicked != nullptr && clicked == cancel) {
      reply(dialog.cancelText);
    } else {
      reply(std::nullopt);
    }
  });
  // Covers a box deleted while open, for instance together with its parent. After a normal close
  // this reply does nothing.
  QObject::connect(box, &QObject::destroyed, [reply] { reply(std::nullopt); });
  // Returns at once; the box deletes itself on closing.
  box->open();
}

}  // namespace crestova
