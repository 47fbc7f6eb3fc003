/*
 * Sends made-up native gestures to a child of the watched view and reads the filter's signals back
 * through spies. The scale builds up from one zoom event to the next until a begin event resets
 * it, so the order of the calls matters.
 */
#include "map/trackpad_gesture_filter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QSignalSpy>
#include <QWidget>

namespace crestova {
namespace {

// sendEvent() delivers at once and returns whether the event was consumed, so the spies are
// already filled when this returns.
bool sendGesture(QWidget* target, Qt::NativeGestureType type, double value) {
  QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, QPointF(10, 10),
                            QPointF(10, 10), QPointF(10, 10), value, QPointF());
  return QApplication::sendEvent(target, &event);
}

TEST(TrackpadGestureFilter, TakesPinchAndRotateAwayFromTheBrowser) {
  QWidget view;
  TrackpadGestureFilter filter;
  filter.watch(&view);
  // The browser creates its render widget after the view exists.
  auto* renderWidget = new QWidget(&view);

  QSignalSpy started(&filter, &TrackpadGestureFilter::started);
  QSignalSpy pinched(&filter, &TrackpadGestureFilter::pinched);
  QSignalSpy rotated(&filter, &TrackpadGestureFilter::rotated);

  EXPECT_TRUE(sendGesture(renderWidget, Qt::BeginNativeGesture, 0));
  EXPECT_TRUE(sendGesture(renderWidget, Qt::ZoomNativeGesture, 0.5));
  EXPECT_TRUE(sendGesture(renderWidget, Qt::ZoomNativeGesture, -0.5));
  EXPECT_TRUE(sendGesture(renderWidget, Qt::RotateNativeGesture, 12.5));
  EXPECT_TRUE(sendGesture(renderWidget, Qt::EndNativeGesture, 0));
  ASSERT_EQ(started.size(), 1);
  ASSERT_EQ(pinched.size(), 2);
  // Each zoom value multiplies the scale by 1 + value: 1 * 1.5 = 1.5, then 1.5 * 0.5 = 0.75.
  // Adding the values would end at 1.
  EXPECT_DOUBLE_EQ(pinched[0][0].toDouble(), 1.5);  // scale since the start of the gesture
  EXPECT_DOUBLE_EQ(pinched[1][0].toDouble(), 0.75);
  ASSERT_EQ(rotated.size(), 1);
  EXPECT_DOUBLE_EQ(rotated[0][0].toDouble(), 12.5);

  // A new gesture starts again from scale 1.
  sendGesture(renderWidget, Qt::BeginNativeGesture, 0);
  // Without the reset this would give 0.75 * 2 = 1.5.
  sendGesture(renderWidget, Qt::ZoomNativeGesture, 1.0);
  EXPECT_DOUBLE_EQ(pinched.last()[0].toDouble(), 2.0);

  // Other gestures stay with the browser.
  EXPECT_FALSE(sendGesture(renderWidget, Qt::SwipeNativeGesture, 1.0));
}

}  // namespace
}  // namespace crestova
