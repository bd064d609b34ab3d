#pragma once

#include <QColor>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <vector>

#include "common/theme.h"

class QStackedLayout;

namespace kestrel {

// A stack of full pages plus the dialogs and overlays shown over them. A pushed page may hand a
// result back to whoever pushed it when it pops; a popped page is deleted, releasing its state.
class Navigator : public QWidget {
  Q_OBJECT
 public:
  using ResultHandler = std::function<void(const QVariant &result)>;

  explicit Navigator(QWidget *parent = nullptr);
  ~Navigator() override;

  // The navigator that holds `widget`, or nullptr.
  static Navigator *of(const QWidget *widget);

  void push(QWidget *page, ResultHandler onResult = {});
  // Replaces the top page; the replaced page gets no result and is deleted.
  void replace(QWidget *page);
  // Pops the top page (if it is not the last one) and hands `result` to its pusher.
  void pop(const QVariant &result = {});
  // Pops `page` when it is the top page; a page that is not on top is left alone.
  void popPage(QWidget *page, const QVariant &result = {});

  QWidget *topPage() const;
  int depth() const { return static_cast<int>(m_pages.size()); }

  struct OverlayOptions {
    bool barrierDismissible = true;  // a click outside the content closes the overlay
    QColor barrierColor = QColor::fromRgba(theme::kOverlayBarrier);
    bool centred = true;  // centre the content at its size hint; otherwise it fills the overlay
    int fadeMs = 0;       // fades in when shown and out when closed; 0: appears and goes at once
  };
  // Shows `content` over the top page on a barrier; `onClosed` gets the result when it closes.
  // The overlay belongs to that page: a page pushed over it covers it (and takes the focus), and
  // it comes back, with the focus, when that page pops. Escape closes a dismissible overlay.
  QWidget *showOverlay(QWidget *content, const OverlayOptions &options, ResultHandler onClosed = {});
  // Closes the overlay that holds `content` (or `content` itself being an overlay).
  void closeOverlay(QWidget *content, const QVariant &result = {});
  int overlayCount() const { return static_cast<int>(m_overlays.size()); }
  QWidget *topOverlayContent() const;

 protected:
  void resizeEvent(QResizeEvent *event) override;

 private:
  struct Entry {
    QPointer<QWidget> page;
    ResultHandler onResult;
    QPointer<QWidget> focus;  // what had focus when the page was covered
  };
  struct Overlay {
    QPointer<QWidget> page;  // the page it was shown over
    QPointer<QWidget> barrier;
    QPointer<QWidget> content;
    ResultHandler onClosed;
    QPointer<QWidget> focus;
    int fadeMs = 0;
  };
  class Barrier;

  void showTop();
  // Shows the overlays of the top page and hides the others; the focus goes to the topmost one
  // shown, else into the page. `focus` is the page's own focus to give back when no overlay is on it.
  void showTopOverlays(QWidget *focus);
  // Forgets the overlays of a page that leaves the stack; they go with it.
  void dropOverlaysOf(QWidget *page);
  void layoutOverlay(const Overlay &overlay);

  QStackedLayout *m_stack;
  std::vector<Entry> m_pages;
  std::vector<Overlay> m_overlays;
};

}  // namespace kestrel
