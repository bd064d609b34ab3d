/*
 * Keeps the page stack as entries in m_pages, mirrored in a QStackedLayout, and the overlays in
 * m_overlays, each tied to the page it was shown over. push, replace and pop change the top page,
 * then showTop and showTopOverlays make only that page's barriers visible and decide where the
 * focus goes. Each overlay sits on a Barrier parented to the navigator, laid out by layoutOverlay
 * and again on every resize. Pages and barriers that leave are deleted later, and QPointer fields
 * let deleted ones read as null.
 */
#include "common/navigator.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QStackedLayout>
#include <utility>

namespace kestrel {
namespace {

// Animates `widget`'s opacity to `to` (0 or 1) over `ms`, from where a fade still running left
// it. Once fully opaque the effect goes: with it every paint would pass through an offscreen image.
void fade(QWidget *widget, double to, int ms, std::function<void()> done = {}) {
  // Only fades started here are found, by their object name, so a new fade takes over from the
  // opacity the previous one reached.
  for (auto *running : widget->findChildren<QPropertyAnimation *>(QStringLiteral("fade"), Qt::FindDirectChildrenOnly))
    running->stop();
  auto *effect = qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect());
  if (!effect) {
    effect = new QGraphicsOpacityEffect;
    // A new effect starts at the opposite end: 0 when fading in, 1 when fading out.
    effect->setOpacity(1.0 - to);
    widget->setGraphicsEffect(effect);
  }
  auto *animation = new QPropertyAnimation(effect, "opacity", widget);
  animation->setObjectName(QStringLiteral("fade"));
  animation->setDuration(ms);
  animation->setStartValue(effect->opacity());
  animation->setEndValue(to);
  // With widget as the context, the handler cannot run after the widget is deleted.
  QObject::connect(animation, &QPropertyAnimation::finished, widget, [widget, to, done = std::move(done)] {
    // A fade-out keeps its effect, so the barrier stays invisible until it is deleted.
    if (to >= 1.0) widget->setGraphicsEffect(nullptr);
    if (done) done();
  });
  animation->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace

// Covers the pages below an overlay and closes it on a click outside the content.
class Navigator::Barrier : public QWidget {
 public:
  Barrier(Navigator *navigator, QColor color, bool dismissible)
      : QWidget(navigator), m_navigator(navigator), m_color(color), m_dismissible(dismissible) {
    setAttribute(Qt::WA_NoSystemBackground);
  }
  QPointer<QWidget> content;

 protected:
  void paintEvent(QPaintEvent *) override {
    // A fully transparent barrier paints nothing but still takes clicks.
    if (m_color.alpha() == 0) return;
    QPainter(this).fillRect(rect(), m_color);
  }
  void mousePressEvent(QMouseEvent *event) override {
    // Accepted, so a click on the barrier never reaches the page below, whether the overlay is
    // dismissible or not.
    event->accept();
    if (m_dismissible && content && !content->geometry().contains(event->position().toPoint()))
      m_navigator->closeOverlay(content);
  }
  // Escape that the content leaves alone closes a dismissible overlay.
  void keyPressEvent(QKeyEvent *event) override {
    // Other keys, or Escape on an overlay that is not dismissible, go to the default handler,
    // which ignores them so they pass to the navigator.
    if (event->key() != Qt::Key_Escape || !m_dismissible || !content) return QWidget::keyPressEvent(event);
    m_navigator->closeOverlay(content);
  }

 private:
  Navigator *m_navigator;
  QColor m_color;
  bool m_dismissible;
};

Navigator::Navigator(QWidget *parent) : QWidget(parent), m_stack(new QStackedLayout(this)) {
  m_stack->setContentsMargins(0, 0, 0, 0);
}

Navigator::~Navigator() = default;

Navigator *Navigator::of(const QWidget *widget) {
  // The search starts at the parent, so a Navigator passed in gets the nearest one enclosing it,
  // not itself.
  for (QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget())
    if (auto *navigator = qobject_cast<Navigator *>(w)) return navigator;
  return nullptr;
}

void Navigator::push(QWidget *page, ResultHandler onResult) {
  // Remembers the focus inside the page being covered so pop can give it back.
  if (!m_pages.empty()) m_pages.back().focus = focusWidget();
  m_pages.push_back({page, std::move(onResult), {}});
  m_stack->addWidget(page);
  showTop();
}

void Navigator::replace(QWidget *page) {
  if (m_pages.empty()) return push(page);
  QPointer<QWidget> old = m_pages.back().page;
  // The replaced entry's result handler moves to the new page, so popping the new page still
  // reports to whoever pushed the old one.
  m_pages.back() = {page, std::move(m_pages.back().onResult), {}};
  m_stack->addWidget(page);
  // The new page becomes current before the old one is removed from the layout.
  showTop();
  if (old) {
    dropOverlaysOf(old);
    m_stack->removeWidget(old);
    old->deleteLater();
  }
}

void Navigator::dropOverlaysOf(QWidget *page) {
  // Each barrier is deleted later, and its content with it as its child. onClosed is not called
  // for these overlays.
  std::erase_if(m_overlays, [page](const Overlay &overlay) {
    if (overlay.page != page) return false;
    if (overlay.barrier) overlay.barrier->deleteLater();
    return true;
  });
}

void Navigator::pop(const QVariant &result) {
  // The root page is never popped; with one page or none this does nothing.
  if (m_pages.size() < 2) return;
  Entry entry = std::move(m_pages.back());
  m_pages.pop_back();
  showTop();
  if (entry.page) {
    dropOverlaysOf(entry.page);
    m_stack->removeWidget(entry.page);
    entry.page->hide();
    entry.page->deleteLater();
  }
  // Called again, now with the page's saved focus, because showTop passed none.
  showTopOverlays(m_pages.back().focus);
  // The result handler runs last, after the stack and the focus have been settled.
  if (entry.onResult) entry.onResult(result);
}

void Navigator::popPage(QWidget *page, const QVariant &result) {
  if (!m_pages.empty() && m_pages.back().page == page) pop(result);
}

QWidget *Navigator::topPage() const { return m_pages.empty() ? nullptr : m_pages.back().page.data(); }

void Navigator::showTop() {
  QWidget *top = topPage();
  if (!top) return;
  m_stack->setCurrentWidget(top);
  showTopOverlays(nullptr);
}

void Navigator::showTopOverlays(QWidget *focus) {
  QWidget *top = topPage();
  QWidget *focusTarget = nullptr;
  // Later overlays are raised after earlier ones, so the last one on the top page ends up above
  // the rest and is the one that gets the focus.
  for (const Overlay &overlay : m_overlays) {
    if (!overlay.barrier) continue;
    const bool onTop = overlay.page == top;
    overlay.barrier->setVisible(onTop);
    if (!onTop) continue;
    overlay.barrier->raise();
    focusTarget = overlay.content;
  }
  if (focusTarget) {
    // Focus already inside the overlay, for example on its second button, is left where it is.
    if (!focusTarget->isAncestorOf(QApplication::focusWidget())) focusTarget->setFocus();
  } else if (focus) {
    focus->setFocus();
  } else if (top) {
    // A page shown anew starts at its own first control, not where Qt moved the focus when the
    // page below was hidden.
    top->setFocus();
  }
}

QWidget *Navigator::showOverlay(QWidget *content, const OverlayOptions &options, ResultHandler onClosed) {
  auto *barrier = new Barrier(this, options.barrierColor, options.barrierDismissible);
  barrier->content = content;
  barrier->setProperty("centred", options.centred);
  content->setParent(barrier);
  // Records the widget that had the focus before the overlay, so closing it can give the focus
  // back.
  m_overlays.push_back({topPage(), barrier, content, std::move(onClosed), focusWidget(), options.fadeMs});
  layoutOverlay(m_overlays.back());
  // Started before show, so a new effect begins at opacity 0 and no frame at full opacity appears.
  if (options.fadeMs > 0) fade(barrier, 1.0, options.fadeMs);
  barrier->show();
  barrier->raise();
  content->show();
  content->setFocus();
  return barrier;
}

void Navigator::closeOverlay(QWidget *content, const QVariant &result) {
  for (auto it = m_overlays.begin(); it != m_overlays.end(); ++it) {
    // Matches either the content or the barrier that showOverlay returned; only the first match is
    // closed.
    if (it->content != content && it->barrier != content) continue;
    Overlay overlay = std::move(*it);
    // Erased before the fade and the handler run, so overlayCount and topOverlayContent already
    // leave it out.
    m_overlays.erase(it);
    if (overlay.barrier && overlay.fadeMs > 0) {
      // Still visible while it fades, but no longer in the way of clicks.
      overlay.barrier->setAttribute(Qt::WA_TransparentForMouseEvents);
      // The barrier is captured as a QPointer, so the deletion is skipped if it is already gone.
      fade(overlay.barrier, 0.0, overlay.fadeMs, [barrier = overlay.barrier] {
        if (barrier) barrier->deleteLater();
      });
    } else if (overlay.barrier) {
      overlay.barrier->hide();
      overlay.barrier->deleteLater();
    }
    if (overlay.focus) overlay.focus->setFocus();
    if (overlay.onClosed) overlay.onClosed(result);
    return;
  }
}

QWidget *Navigator::topOverlayContent() const {
  return m_overlays.empty() ? nullptr : m_overlays.back().content.data();
}

void Navigator::layoutOverlay(const Overlay &overlay) {
  if (!overlay.barrier || !overlay.content) return;
  overlay.barrier->setGeometry(rect());
  if (overlay.barrier->property("centred").toBool()) {
    const QWidget &box = *overlay.content;
    // For example, a hint of 300 x 100 with a minimum width of 400 gives 400 x 100; the height is
    // then recomputed for 400 when the box has height-for-width. In a 640 x 360 navigator the box
    // is placed at x = 120.
    QSize content = box.sizeHint().expandedTo(box.minimumSize()).boundedTo(box.maximumSize());
    // Wrapped text needs the height for the width the box really gets, not the one it hints.
    if (box.hasHeightForWidth()) content.setHeight(box.heightForWidth(content.width()));
    // The box is never larger than the navigator; one as large as the navigator sits at the
    // origin.
    content = content.boundedTo(size());
    overlay.content->setGeometry(
        QRect(QPoint((width() - content.width()) / 2, (height() - content.height()) / 2), content));
  } else {
    // Content that is not centred fills its barrier, which fills the navigator.
    overlay.content->setGeometry(overlay.barrier->rect());
  }
}

void Navigator::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  // Barriers are not in the stacked layout, so each one is resized here by hand.
  for (const Overlay &overlay : m_overlays) layoutOverlay(overlay);
}

}  // namespace kestrel
