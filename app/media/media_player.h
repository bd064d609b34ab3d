#pragma once

#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

struct mpv_handle;
struct mpv_event;
struct mpv_node;

namespace kestrel::mpv {
struct Api;
}

namespace kestrel {

// Header fields sent with a stream's HTTP requests: name and value.
using HttpHeaders = QList<std::pair<QString, QString>>;

// One libmpv instance and its three reports: playing, completed and error.
//
// Lives on the UI thread. libmpv's events are drained there: its wakeup callback posts a queued
// call, and every report is a signal emitted on this thread.
//
// open() and stop() are carried out one at a time in the order asked for: the next command goes
// to mpv only once it has answered the previous one (mpv may reorder concurrent asynchronous
// commands). A request still waiting, behind the one in flight or for the next turn of the event
// loop, is replaced by a newer one, so the address asked for last is the one that plays. Events
// that belong to an entry that has since been replaced or stopped do not change the reports.
class MediaPlayer : public QObject {
  Q_OBJECT

 public:
  // Where sound goes. Without a sound device mpv fails every stream that has audio, so machines
  // without one (test runners) discard it.
  enum class AudioOutput { System, Discard };

  // The error report of an open whose address was refused.
  static constexpr char kRefusedAddressError[] = "Refused to open an address that is not a network stream.";

  explicit MediaPlayer(QObject *parent = nullptr);
  explicit MediaPlayer(AudioOutput audio, QObject *parent = nullptr);
  ~MediaPlayer() override;  // releases libmpv without reporting

  MediaPlayer(const MediaPlayer &) = delete;
  MediaPlayer &operator=(const MediaPlayer &) = delete;

  // Reports not playing, then loads `address`, its requests carrying `headers`, and unpauses.
  // Returns at once; replaces whatever an earlier open loaded. An address that is not a network
  // stream (see isNetworkStreamAddress) is never handed to mpv: playback stops and the open fails
  // with the error report kRefusedAddressError, as an address that mpv could not open does.
  void open(const QString &address, const HttpHeaders &headers);
  // Reports not playing, then stops playback.
  void stop();
  // Stops (reporting not playing) and releases libmpv; a video view lets go of it first.
  // Later calls do nothing.
  void dispose();

  bool isPlaying() const { return m_playing; }
  bool isCompleted() const { return m_completed; }
  bool isDisposed() const { return m_handle == nullptr; }
  // Size of the decoded video of the entry playing; empty until it is known.
  QSize videoSize() const { return m_videoSize; }

  // mpv's current value of a property or option as text; empty when it has none or after dispose.
  // For diagnostics and tests: it waits for mpv's core.
  QString propertyText(const char *name) const;

  // The video output, for a video view. The view calls expectVideo(true) as it is made: a stream
  // opened meanwhile waits, once it is open and before its tracks are chosen, until the view
  // attaches or stops expecting to, so that its video track is chosen with the view in place.
  void expectVideo(bool expected);
  // Sends mpv's video to the render context that `makeRenderContext` makes over mpv's core, and
  // ends the wait of expectVideo() either way. False when disposed or when none could be made.
  bool attachVideo(const std::function<bool(mpv_handle *core)> &makeRenderContext);
  // The view's render context is freed next: mpv plays on without video.
  void detachVideo();

 Q_SIGNALS:
  // Only changes are emitted.
  void playingChanged(bool playing);
  // Only changes are emitted: true at the end of the entry playing, false when the next one starts.
  void completedChanged(bool completed);
  // Every error message of the modules that describe a failing stream, without its line end, while
  // the entry of the latest open is loaded or playing. Messages that mpv logs for an entry that
  // has since been replaced or stopped are dropped: a refused connection logs two, and the second
  // must not count against the address opened after the first.
  void error(const QString &text);
  void videoSizeChanged(QSize size);
  // The entry of the latest open has its first frame ready and plays from here (mpv's
  // "playback-restart"); also after each seek.
  void playbackRestarted();
  // mpv's core goes next (dispose or destruction): a render context made over it by
  // attachVideo() has to be freed before this returns.
  void releasingCore();

 private:
  struct Request {
    bool open = false;     // otherwise a stop
    bool refused = false;  // an open of an address that is not a network stream: a stop, then an error
    QString address;
    HttpHeaders headers;
  };
  enum class Step { Idle, Loading, Unpausing, Stopping };

  static void onWakeup(void *self);
  void drainEvents();
  void handleEvent(const mpv_event &event);
  void request(Request next);
  void issueNext();
  void onCommandReply(uint64_t step, int status, const mpv_node *result);
  bool latestOpenIssued() const { return m_latestIsOpen && !m_pending; }
  // The entry of the latest open has started loading and nothing newer was asked for since.
  bool latestEntryStarted() const {
    return latestOpenIssued() && m_currentEntry > 0 && m_startedEntry == m_currentEntry;
  }
  void finishStop();
  void setPlaying(bool playing);
  void setCompleted(bool completed);
  void setVideoDimension(bool width, int64_t value);
  void release();

  const mpv::Api *m_mpv = nullptr;
  mpv_handle *m_handle = nullptr;
  std::atomic<bool> m_drainPosted{false};
  bool m_videoAttached = false;

  std::optional<Request> m_pending;  // waiting for the one in flight
  Step m_step = Step::Idle;
  bool m_issuePosted = false;      // issueNext() is queued for the next turn of the event loop
  bool m_latestIsOpen = false;     // kind of the request asked for last
  int64_t m_knownEntry = 0;        // highest playlist entry id that any loadfile answered with
  int64_t m_currentEntry = -1;     // entry of the latest open once mpv answered; -1 before that
  int64_t m_startedEntry = -1;     // entry of the last start-of-file that was reported
  bool m_refusedInFlight = false;  // the stop in flight stands for a refused open
  bool m_unpauseSeen = false;      // "pause" was seen off since the latest open was sent
  // While a view is expected: a client of mpv's whose hook holds streams until it is destroyed.
  mpv_handle *m_videoWait = nullptr;

  bool m_playing = false;
  bool m_completed = false;
  QSize m_videoSize;
  int64_t m_width = 0;
  int64_t m_height = 0;
};

}  // namespace kestrel
