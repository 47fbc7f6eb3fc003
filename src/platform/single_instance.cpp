#include "platform/single_instance.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>

#include "host/instance_name.h"

namespace crestova {
namespace {

// The message is a QDataStream of the argument list, preceded by its size; the answer is one byte.
constexpr char kTaken = 'k';
// Limits the announced body length to 1,048,576 bytes, not counting the four length bytes. A
// longer list is refused by the receiver, so handOff returns false for it.
constexpr qint64 kLargestMessage = 1 << 20;

// The body is serialized first because its size has to go in front. QDataStream writes the size
// big-endian, so a body of 300 bytes starts with 00 00 01 2C.
QByteArray encode(const QStringList& arguments) {
  QByteArray body;
  QDataStream bodyStream(&body, QIODevice::WriteOnly);
  bodyStream << arguments;
  QByteArray message;
  QDataStream messageStream(&message, QIODevice::WriteOnly);
  messageStream << static_cast<quint32>(body.size());
  return message + body;
}

}  // namespace

namespace {

// The display this launch shows on, else its login session: a window on another one is not the user's.
std::string seatDisplay() {
  for (const char* variable : {"WAYLAND_DISPLAY", "DISPLAY", "XDG_SESSION_ID"}) {
    const QByteArray value = qgetenv(variable);
    if (!value.isEmpty()) return std::string(variable) + '=' + value.toStdString();
  }
  return {};
}

// A folder only this user can enter: made if missing, refused when another user owns it or others
// may read it (anyone can make a folder of that name in the shared temporary folder first).
bool isPrivateFolder(const QByteArray& path) {
  if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) return false;
  struct stat info {};
  if (::lstat(path.constData(), &info) != 0) return false;
  return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

}  // namespace

QString SingleInstance::defaultName() {
  InstanceSeat seat;
  seat.dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString();
  seat.display = seatDisplay();
  // Asked only when the session has one: Qt would otherwise make one up and warn about it. Qt checks
  // that it is the user's own and private.
  if (qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty()) seat.runtimeDir = runtime.toStdString();
  }
  seat.tempDir = QDir::tempPath().toStdString();
  seat.userId = ::getuid();
  InstancePlace place = instancePlace(seat);
  if (place.makeFolder && !isPrivateFolder(QFile::encodeName(QString::fromStdString(place.folder)))) {
    // Someone else holds the shared name: the socket goes into a folder of our own in the cache.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    QDir().mkpath(cache);
    const QString folder = cache + QStringLiteral("/instance");
    isPrivateFolder(QFile::encodeName(folder));
    seat.runtimeDir = folder.toStdString();
    place = instancePlace(seat);
  }
  return QString::fromStdString(place.socket);
}

SingleInstance::SingleInstance(QString name, QObject* parent) : QObject(parent), name_(std::move(name)) {
  // The option takes effect only when set before listen.
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&server_, &QLocalServer::newConnection, this, [this] {
    while (server_.hasPendingConnections()) accept();
  });
}

bool SingleInstance::handOff(const QStringList& arguments, int timeoutMs) const {
  QElapsedTimer clock;
  clock.start();
  // All waits draw on one budget: with 3000 ms given and 1200 used, the next wait gets 1800. The
  // floor of 1 matters because Qt takes a timeout of -1 as waiting forever.
  const auto left = [&] { return std::max<int>(1, timeoutMs - static_cast<int>(clock.elapsed())); };
  QLocalSocket socket;
  socket.connectToServer(name_);
  if (!socket.waitForConnected(left())) return false;
  socket.write(encode(arguments));
  if (!socket.waitForBytesWritten(left())) return false;
  while (socket.bytesAvailable() < 1) {
    if (!socket.waitForReadyRead(left())) return false;
  }
  char answer = 0;
  return socket.getChar(&answer) && answer == kTaken;
}

std::optional<QString> SingleInstance::listen() {
  // Listening with access options replaces whatever socket is there, a live one too: ask first.
  QLocalSocket probe;
  probe.connectToServer(name_);
  // The probe sends nothing, so a running instance only sees a connection that closes again.
  if (probe.waitForConnected(500)) return QStringLiteral("another instance is running");
  // Nobody answers: a socket left by an instance that died, or none.
  QLocalServer::removeServer(name_);
  if (server_.listen(name_)) return std::nullopt;
  return server_.errorString();
}

void SingleInstance::accept() {
  QLocalSocket* socket = server_.nextPendingConnection();
  if (!socket) return;
  connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
  // A message may arrive in pieces, so each call starts again from the length and consumes nothing
  // until all of it is there. For a size of 300 it waits for 304 bytes.
  connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
    if (socket->property("answered").toBool()) return;
    if (socket->bytesAvailable() < 4) return;
    quint32 size = 0;
    QDataStream head(socket->peek(4));
    head >> size;
    if (size > kLargestMessage) {
      socket->abort();
      return;
    }
    if (socket->bytesAvailable() < 4 + static_cast<qint64>(size)) return;
    socket->read(4);
    QStringList arguments;
    QDataStream body(socket->read(size));
    body >> arguments;
    if (body.status() != QDataStream::Ok) {
      socket->abort();
      return;
    }
    // Marked before answering, so further bytes on this connection cannot emit the arguments
    // twice.
    socket->setProperty("answered", true);
    socket->putChar(kTaken);
    // Pushes the answer out before the signal runs its receivers, whose work would otherwise count
    // against the sender's timeout.
    socket->flush();
    emit argumentsReceived(arguments);
  });
}

// The first argument is the program itself and stays as it is. With the folder /data, "ride.gpx"
// becomes "/data/ride.gpx", while a path that is already absolute keeps its place.
QStringList absoluteArguments(const QStringList& arguments, const QString& folder) {
  QStringList out;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    const bool address = argument.contains(QStringLiteral("#g="));
    if (i == 0 || argument.startsWith('-') || address) {
      out << argument;
    } else {
      out << QFileInfo(QDir(folder), argument).absoluteFilePath();
    }
  }
  return out;
}

}  // namespace crestova
