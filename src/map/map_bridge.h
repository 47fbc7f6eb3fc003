#pragma once
// The one object the page sees on the web channel. The page calls only these methods (events of
// the map and answers to queries); the application sends commands through the command signal.

#include <QObject>
#include <QString>

namespace crestova {

class MapBridgeListener {
 public:
  virtual ~MapBridgeListener() = default;
  virtual void onPageReady(const QString& glRenderer, double devicePixelRatio) = 0;
  virtual void onStyleLoaded() = 0;
  virtual void onIdle() = 0;
  // elevation: of the centre point, metres above sea level.
  virtual void onMoveEnd(double lon, double lat, double zoom, double bearing, double pitch,
                         double elevation) = 0;
  virtual void onFrame(double timestamp) = 0;
  virtual void onClick(double lon, double lat, double x, double y, const QString& featuresJson) = 0;
  // Where the followed map point is drawn now, in the view's pixels.
  virtual void onFollowedPointMoved(double x, double y) = 0;
  virtual void onReply(int queryId, const QString& json) = 0;
  virtual void onCommandFailed(const QString& op, const QString& message) = 0;
  virtual void onMapError(const QString& message) = 0;
  // The live recording: "chunk" with Base64 data, "stop", "error" with the encoder's message.
  virtual void onRecorder(const QString& event, const QString& data) = 0;
  // The route editor's gestures: "mapClick", "waypointClick", "waypointDragEnd", "segmentClick".
  virtual void onEditorInput(const QString& kind, const QString& argsJson) = 0;
};

class MapBridge : public QObject {
  Q_OBJECT
 public:
  MapBridge(MapBridgeListener& listener, QObject* parent) : QObject(parent), listener_(listener) {}

  void send(const QString& op, const QString& argsJson) { emit command(op, argsJson); }

 signals:
  void command(const QString& op, const QString& argsJson);

 public slots:
  void pageReady(const QString& glRenderer, double devicePixelRatio) {
    listener_.onPageReady(glRenderer, devicePixelRatio);
  }
  void styleLoaded() { listener_.onStyleLoaded(); }
  void idle() { listener_.onIdle(); }
  void moveEnd(double lon, double lat, double zoom, double bearing, double pitch, double elevation) {
    listener_.onMoveEnd(lon, lat, zoom, bearing, pitch, elevation);
  }
  void frame(double timestamp) { listener_.onFrame(timestamp); }
  void click(double lon, double lat, double x, double y, const QString& featuresJson) {
    listener_.onClick(lon, lat, x, y, featuresJson);
  }
  void followedPointMoved(double x, double y) { listener_.onFollowedPointMoved(x, y); }
  void reply(int queryId, const QString& json) { listener_.onReply(queryId, json); }
  void commandFailed(const QString& op, const QString& message) { listener_.onCommandFailed(op, message); }
  void mapError(const QString& message) { listener_.onMapError(message); }
  void recorder(const QString& event, const QString& data) { listener_.onRecorder(event, data); }
  void editorInput(const QString& kind, const QString& argsJson) { listener_.onEditorInput(kind, argsJson); }

 private:
  MapBridgeListener& listener_;
};

}  // namespace crestova
