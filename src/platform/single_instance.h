#pragma once
// One window per user, data folder and display: a second launch hands its arguments to the running
// instance over a local socket in a folder only the user can read, and leaves; the running instance
// opens them.

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace crestova {

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  // The socket of this user, data folder and display: in the runtime folder when there is one, else
  // in a private folder made under the temporary folder.
  static QString defaultName();

  explicit SingleInstance(QString name, QObject* parent = nullptr);

  // Hands the arguments to a running instance; true once it confirmed them, false when none runs
  // (or it did not answer within the time).
  bool handOff(const QStringList& arguments, int timeoutMs = 3000) const;

  // Becomes the instance later launches hand over to. A socket left by an instance that died is
  // taken over. None when listening worked, else why not.
  std::optional<QString> listen();

  QString name() const { return name_; }

 signals:
  // Arguments handed over by another launch, as that launch received them.
  void argumentsReceived(const QStringList& arguments);

 private:
  void accept();

  QString name_;
  QLocalServer server_;
};

// File arguments made absolute against `folder`, so that another process finds them; options and
// share addresses stay as they are.
QStringList absoluteArguments(const QStringList& arguments, const QString& folder);

}  // namespace crestova
