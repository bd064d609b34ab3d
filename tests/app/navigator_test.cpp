/*
 * Tests for Navigator, which keeps a stack of pages and shows overlays above them. Pages are
 * pushed with an optional callback that receives the value given to pop, and popped or replaced
 * pages are deleted later through deferred deletion. Each overlay sits centred on a full-size
 * barrier that belongs to the page it was shown over. The barrier hides while another page covers
 * it, returns focus when its page is back on top, closes on Escape, and leaves with its page. A
 * fading overlay carries an opacity effect while it fades in and out.
 */
#include "common/navigator.h"

#include <gtest/gtest.h>

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "support.h"
#include "tool/event_bus.h"

namespace kestrel {
namespace {

using testing::waitUntil;

// Covers three rules: popPage acts only on the top page, pop hands its value to the callback given
// with that page, and pop on a stack of one leaves the last page in place.
TEST(Navigator, PagesHandBackResultsAndAreReleased) {
  Navigator navigator;
  navigator.resize(640, 360);
  auto *home = new QWidget;
  navigator.push(home);
  // A QPointer becomes null once its widget is deleted, which is how these checks see the page
  // released.
  QPointer<QWidget> pushed = new QWidget;
  QVariant result;
  navigator.push(pushed, [&](const QVariant &r) { result = r; });
  EXPECT_EQ(navigator.topPage(), pushed.data());
  navigator.popPage(home, 1);  // not on top: nothing happens
  EXPECT_EQ(navigator.depth(), 2);
  navigator.pop(QStringLiteral("done"));
  EXPECT_EQ(result, QVariant(QStringLiteral("done")));
  EXPECT_EQ(navigator.topPage(), home);
  // Popped pages are deleted through deferred deletion, so the posted DeferredDelete events are
  // run here by hand because no event loop is running.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(pushed.isNull());
  navigator.pop();  // the last page stays
  EXPECT_EQ(navigator.depth(), 1);

  QPointer<QWidget> replaced = home;
  // Replacing the only page deletes the old one in the same deferred way and keeps the depth at 1.
  navigator.replace(new QWidget);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(replaced.isNull());
  EXPECT_EQ(navigator.depth(), 1);
}

TEST(Navigator, OverlaysCloseOnABarrierClickWhenDismissible) {
  Navigator navigator;
  navigator.resize(640, 360);
  navigator.push(new QWidget);
  navigator.show();
  auto *content = new QLabel(QStringLiteral("dialog"));
  content->setFixedSize(100, 50);
  int closed = 0;
  QWidget *barrier = navigator.showOverlay(content, {}, [&](const QVariant &) { ++closed; });
  // The content is centred in the 640×360 navigator: x = (640 − 100) / 2 = 270 and y = (360 − 50)
  // / 2 = 155.
  EXPECT_EQ(content->geometry(), QRect(270, 155, 100, 50));  // centred
  // A click on the content itself must not count as a click on the barrier.
  QTest::mouseClick(content, Qt::LeftButton);
  EXPECT_EQ(closed, 0);
  // The point (5, 5) lies on the barrier's corner, well outside the content at (270, 155), so this
  // click reaches the barrier.
  QTest::mouseClick(barrier, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(navigator.overlayCount(), 0);

  auto *sticky = new QLabel;
  Navigator::OverlayOptions options;
  options.barrierDismissible = false;
  // With barrierDismissible false and no callback given, only closeOverlay can remove this
  // overlay.
  QWidget *stickyBarrier = navigator.showOverlay(sticky, options);
  QTest::mouseClick(stickyBarrier, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(navigator.overlayCount(), 1);
  navigator.closeOverlay(sticky);
  EXPECT_EQ(navigator.overlayCount(), 0);
}

// An overlay belongs to the page it was shown over: a page pushed on top covers it and takes the
// focus; back on its page it shows again with the focus; Escape closes it; it leaves with its page.
TEST(Navigator, OverlaysBelongToTheirPage) {
  QWidget window;
  // The navigator is a child of a real window so that activating the window gives its widgets
  // keyboard focus.
  auto *navigator = new Navigator(&window);
  navigator->resize(640, 360);
  auto *list = new QPushButton(QStringLiteral("row"));
  navigator->push(list);
  window.show();
  window.activateWindow();
  // The focus checks below hold only once the window is active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  auto *dialog = new QPushButton(QStringLiteral("Rename"));
  int closed = 0;
  QWidget *barrier = navigator->showOverlay(dialog, {}, [&](const QVariant &) { ++closed; });
  EXPECT_TRUE(dialog->hasFocus());

  auto *field = new QLineEdit;
  auto *page = new QWidget;
  (new QVBoxLayout(page))->addWidget(field);
  // With the field as the focus proxy, focus given to the page lands in the field.
  page->setFocusProxy(field);
  navigator->push(page);
  EXPECT_FALSE(barrier->isVisible()) << "covered by the page on top";
  EXPECT_TRUE(field->hasFocus()) << "the page on top takes the focus";

  navigator->pop();
  EXPECT_TRUE(barrier->isVisible());
  EXPECT_TRUE(dialog->hasFocus()) << "back on its page, the overlay has the focus again";
  QTest::keyClick(dialog, Qt::Key_Escape);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(navigator->overlayCount(), 0);
  // Closing the overlay hands focus back to the page under it.
  EXPECT_TRUE(list->hasFocus());

  navigator->showOverlay(new QPushButton(QStringLiteral("again")), {});
  // Replacing the page takes its overlay along with it.
  navigator->replace(new QWidget);
  EXPECT_EQ(navigator->overlayCount(), 0) << "gone with its page";
}

TEST(Navigator, AFadingOverlayAppearsAndGoesGradually) {
  Navigator navigator;
  navigator.resize(640, 360);
  navigator.push(new QWidget);
  navigator.show();
  auto *content = new QLabel(QStringLiteral("menu"));
  Navigator::OverlayOptions options;
  options.fadeMs = 200;
  QPointer<QWidget> barrier = navigator.showOverlay(content, options);
  // A fadeMs above zero puts a QGraphicsOpacityEffect on the barrier, and its opacity is still
  // below 1 right after showing.
  auto *effect = qobject_cast<QGraphicsOpacityEffect *>(barrier->graphicsEffect());
  ASSERT_NE(effect, nullptr);
  EXPECT_LT(effect->opacity(), 1.0);
  EXPECT_TRUE(waitUntil([&] { return barrier->graphicsEffect() == nullptr; }, 5000)) << "fully shown, effect gone";

  // Closing removes the overlay from the count at once, even though the barrier is still fading
  // out.
  navigator.closeOverlay(content);
  EXPECT_EQ(navigator.overlayCount(), 0);
  ASSERT_FALSE(barrier.isNull()) << "still fading out";
  EXPECT_TRUE(barrier->isVisible());
  // While it fades out, the barrier lets mouse events pass through, so clicks reach what lies
  // under it.
  EXPECT_TRUE(barrier->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_TRUE(waitUntil([&] { return barrier.isNull(); }, 5000));
}

}  // namespace
}  // namespace kestrel
