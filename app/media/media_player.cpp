#include "media/media_player.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QPointer>
#include <QStandardPaths>
#include <QtGlobal>
#include <algorithm>
#include <climits>
#include <clocale>
#include <string_view>
#include <utility>

#include "media/mpv_library.h"
#include "media/mpv_names.h"
#include "playlist/stream_address.h"
#include "playlist/stream_headers.h"

namespace kestrel {
namespace {

// Off unless asked for (QT_LOGGING_RULES="kestrel.media.debug=true"). Addresses are never logged:
// playlist addresses often carry account names and passwords.
Q_LOGGING_CATEGORY(lcMedia, "kestrel.media", QtWarningMsg)

// reply_userdata of the asynchronous requests and of the observed properties.
enum Reply : uint64_t { kReplyLoad = 1, kReplyUnpause, kReplyStop };
enum Observed : uint64_t { kObservePause = 1, kObserveEof, kObserveWidth, kObserveHeight };

mpv_node textNode(const char *text) {
  mpv_node node{};
  node.format = MPV_FORMAT_STRING;
  node.u.string = const_cast<char *>(text);
  return node;
}

// The per-file options that carry a stream's header fields. mpv has options of its own for the
// user agent and the referrer, which FFmpeg sends once each (a user agent in the field list as well
// would go out twice); every other field goes in "http-header-fields".
struct HeaderOptions {
  QByteArray userAgent;
  QByteArray referrer;
  QByteArray fieldList;
};

HeaderOptions headerOptions(const HttpHeaders &headers) {
  HeaderOptions options;
  for (const auto &[name, value] : headers) {
    const QByteArray nameBytes = name.toUtf8();
    const QByteArray valueBytes = value.toUtf8();
    const std::string_view nameText(nameBytes.constData(), static_cast<size_t>(nameBytes.size()));
    // A field that could turn into two, or run into the next one, is never handed on.
    if (!stream_headers::isName(nameText) ||
        !stream_headers::isValue(std::string_view(valueBytes.constData(), static_cast<size_t>(valueBytes.size())))) {
      qCWarning(lcMedia, "a header field that is not a single field was left out");
      continue;
    }
    if (stream_headers::sameName(nameText, stream_headers::kUserAgent)) {
      options.userAgent = valueBytes;
      continue;
    }
    if (stream_headers::sameName(nameText, stream_headers::kReferer)) {
      options.referrer = valueBytes;
      continue;
    }
    // mpv splits this list at every comma that is not preceded by a backslash: commas in a value
    // are escaped, and a value ending in a backslash would escape the comma after it.
    if (valueBytes.endsWith('\\')) {
      qCWarning(lcMedia, "a header field that is not a single field was left out");
      continue;
    }
    QByteArray field = nameBytes + ": " + valueBytes;
    field.replace(',', "\\,");
    if (!options.fieldList.isEmpty()) options.fieldList += ',';
    options.fieldList += field;
  }
  return options;
}

bool isStreamError(std::string_view module, std::string_view text) {
  if (text.starts_with(mpv::kNoAudioDevicePrefix)) return false;
  for (const char *errorModule : mpv::kErrorModules)
    if (module == errorModule) return true;
  return module == mpv::kFfmpegModule && text.starts_with(mpv::kFfmpegTcpPrefix);
}

QString cacheFolder() {
  QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  if (base.isEmpty()) base = QDir::tempPath();
  return base + QStringLiteral("/mpv");
}

// A file name as mpv takes it: the file system's bytes on Linux; UTF-8 on Windows, which mpv turns
// into UTF-16 itself (the local code page would lose a name such as C:/users/José频道).
QByteArray mpvFileName(const QString &name) {
#ifdef Q_OS_WIN
  return name.toUtf8();
#else
  return QFile::encodeName(name);
#endif
}

}  // namespace

MediaPlayer::MediaPlayer(QObject *parent) : MediaPlayer(AudioOutput::System, parent) {}

MediaPlayer::MediaPlayer(AudioOutput audio, QObject *parent) : QObject(parent) {
  // mpv reads numbers in the C locale and refuses to start under any other LC_NUMERIC;
  // QCoreApplication sets the user's.
  std::setlocale(LC_NUMERIC, "C");
  m_mpv = mpv::load();
  if (!m_mpv) {
    qCritical("libmpv: could not be loaded");
    return;
  }
  m_handle = m_mpv->create();
  if (!m_handle) {
    qCritical("libmpv: could not create an instance");
    return;
  }
  auto setOption = [this](const char *name, const char *value, bool mayBeUnknown) {
    const int status = m_mpv->set_option_string(m_handle, name, value);
    if (status < 0 && !(mayBeUnknown && status == MPV_ERROR_OPTION_NOT_FOUND))
      qWarning("libmpv: option %s=%s: %s", name, value, m_mpv->error_string(status));
  };
  for (const auto &option : mpv::kCreationOptions)
    setOption(option.name, option.value, option.in != mpv::OptionIn::EveryMpv);
  if (audio == AudioOutput::Discard) setOption(mpv::kAo, mpv::kNull, false);
  // The on-disk cache needs a folder that exists; without one mpv fails to make its cache file.
  const QString cache = cacheFolder();
  QDir().mkpath(cache);
  setOption(mpv::kCacheDir, mpvFileName(cache).constData(), false);

  if (const int status = m_mpv->initialize(m_handle); status < 0) {
    qCritical("libmpv: could not initialise: %s", m_mpv->error_string(status));
    m_mpv->terminate_destroy(m_handle);
    m_handle = nullptr;
    return;
  }
  m_mpv->request_log_messages(m_handle, mpv::kLogLevelError);
  m_mpv->observe_property(m_handle, kObservePause, mpv::kPause, MPV_FORMAT_FLAG);
  m_mpv->observe_property(m_handle, kObserveEof, mpv::kEofReached, MPV_FORMAT_FLAG);
  m_mpv->observe_property(m_handle, kObserveWidth, mpv::kWidth, MPV_FORMAT_INT64);
  m_mpv->observe_property(m_handle, kObserveHeight, mpv::kHeight, MPV_FORMAT_INT64);
  m_mpv->set_wakeup_callback(m_handle, &MediaPlayer::onWakeup, this);
}

MediaPlayer::~MediaPlayer() { release(); }

void MediaPlayer::open(const QString &address, const HttpHeaders &headers) {
  if (!m_handle) return;
  qCDebug(lcMedia, "open requested");
  QPointer<MediaPlayer> alive(this);
  setPlaying(false);
  if (!alive || !m_handle) return;  // a receiver disposed of the player
  const bool refused = !isNetworkStreamAddress(address.toStdString());
  request(Request{true, refused, refused ? QString() : address, refused ? HttpHeaders() : headers});
}

void MediaPlayer::stop() {
  if (!m_handle) return;
  QPointer<MediaPlayer> alive(this);
  setPlaying(false);
  if (!alive || !m_handle) return;
  request(Request{false, false, {}, {}});
}

void MediaPlayer::dispose() {
  if (!m_handle) return;
  QPointer<MediaPlayer> alive(this);
  setPlaying(false);
  if (!alive) return;
  release();
}

QString MediaPlayer::propertyText(const char *name) const {
  if (!m_handle) return {};
  char *text = m_mpv->get_property_string(m_handle, name);
  if (!text) return {};
  QString result = QString::fromUtf8(text);
  m_mpv->free(text);
  return result;
}

void MediaPlayer::release() {
  if (!m_handle) return;
  // A render context has to be freed before the core; the other order aborts.
  if (std::exchange(m_videoAttached, false)) {
    QPointer<MediaPlayer> alive(this);
    Q_EMIT releasingCore();
    if (!alive) return;
  }
  expectVideo(false);
  m_mpv->set_wakeup_callback(m_handle, nullptr, nullptr);  // no callback runs after this returns
  m_mpv->terminate_destroy(m_handle);
  m_handle = nullptr;
  m_pending.reset();
  m_step = Step::Idle;
}

bool MediaPlayer::attachVideo(const std::function<bool(mpv_handle *core)> &makeRenderContext) {
  if (!m_handle) return false;
  if (!m_videoAttached && makeRenderContext(m_handle)) {
    m_videoAttached = true;
    // The video output first, so that selecting the video track creates the render output.
    m_mpv->set_property_string(m_handle, mpv::kHwdec, mpv::kAutoSafe);
    m_mpv->set_property_string(m_handle, mpv::kVo, mpv::kLibmpv);
    m_mpv->set_property_string(m_handle, mpv::kVid, mpv::kAuto);
  }
  expectVideo(false);  // a stream waiting for the view goes on, with video or without
  return m_videoAttached;
}

void MediaPlayer::expectVideo(bool expected) {
  if (!m_handle || expected == (m_videoWait != nullptr)) return;
  if (!expected) {
    // mpv continues the hook of a client that goes: the stream held there, if any, goes on.
    m_mpv->destroy(std::exchange(m_videoWait, nullptr));
    return;
  }
  // A client of its own rather than this handle's hook: the wait ends when the client goes, and
  // no stream ever waits for the UI thread to see a hook event.
  m_videoWait = m_mpv->create_client(m_handle, mpv::kVideoWaitClient);
  if (m_videoWait) m_mpv->hook_add(m_videoWait, 0, mpv::kOnPreloaded, 0);
}

void MediaPlayer::detachVideo() {
  if (!m_handle || !std::exchange(m_videoAttached, false)) return;
  // Without a render context the libmpv output fails to start, and mpv reports that as a
  // playback error; without video it plays the sound alone.
  m_mpv->set_property_string(m_handle, mpv::kVid, mpv::kNo);
  m_mpv->set_property_string(m_handle, mpv::kVo, mpv::kNull);
}

void MediaPlayer::request(Request next) {
  m_latestIsOpen = next.open;
  m_pending = std::move(next);
  if (m_step != Step::Idle || m_issuePosted) return;
  // The first open goes at once: nothing plays yet that a stop could tear down, and the stream
  // starts to open while the caller goes on (showing the window, say).
  if (m_pending->open && !m_pending->refused && m_knownEntry == 0) return issueNext();
  // Sent from the event loop rather than at once: a stop followed by an open in the same turn (a
  // channel change) then reaches mpv as the open alone. Its loadfile replaces the playing entry
  // and keeps the video output, where a stop first would tear the output down and build it again.
  m_issuePosted = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        m_issuePosted = false;
        if (m_step == Step::Idle) issueNext();
      },
      Qt::QueuedConnection);
}

void MediaPlayer::issueNext() {
  m_step = Step::Idle;
  if (!m_pending || !m_handle) return;
  Request next = std::move(*m_pending);
  m_pending.reset();

  if (!next.open || next.refused) {
    // A refused open stops what played before; its error follows once mpv has stopped, so that
    // nothing of the entry it replaced is reported after it.
    m_currentEntry = 0;  // no entry will ever match
    m_refusedInFlight = next.refused;
    const char *args[] = {mpv::kStop, nullptr};
    if (const int status = m_mpv->command_async(m_handle, kReplyStop, args); status < 0) {
      qWarning("libmpv: stop: %s", m_mpv->error_string(status));
      return finishStop();
    }
    m_step = Step::Stopping;
    return;
  }

  m_currentEntry = -1;
  m_unpauseSeen = false;
  const QByteArray url = next.address.toUtf8();
  const HeaderOptions headers = headerOptions(next.headers);
  char *optionKeys[3] = {const_cast<char *>(mpv::kHttpHeaderFields)};
  mpv_node optionValues[3] = {textNode(headers.fieldList.constData())};
  int optionCount = 1;
  for (const auto &[name, value] :
       {std::pair{mpv::kUserAgent, &headers.userAgent}, {mpv::kReferrer, &headers.referrer}}) {
    if (value->isEmpty()) continue;
    optionKeys[optionCount] = const_cast<char *>(name);
    optionValues[optionCount++] = textNode(value->constData());
  }
  mpv_node_list optionList{optionCount, optionValues, optionKeys};
  mpv_node options{};
  options.format = MPV_FORMAT_NODE_MAP;
  options.u.list = &optionList;

  char *keys[] = {const_cast<char *>(mpv::kCommandName), const_cast<char *>(mpv::kLoadfileUrl),
                  const_cast<char *>(mpv::kLoadfileFlags), const_cast<char *>(mpv::kLoadfileOptions)};
  mpv_node values[] = {textNode(mpv::kLoadfile), textNode(url.constData()), textNode(mpv::kReplace), options};
  mpv_node_list list{4, values, keys};
  mpv_node command{};
  command.format = MPV_FORMAT_NODE_MAP;
  command.u.list = &list;
  if (const int status = m_mpv->command_node_async(m_handle, kReplyLoad, &command); status < 0) {
    qWarning("libmpv: loadfile: %s", m_mpv->error_string(status));
    m_currentEntry = 0;  // no entry will ever match
    return issueNext();
  }
  m_step = Step::Loading;
}

void MediaPlayer::onCommandReply(uint64_t step, int status, const mpv_node *result) {
  if (step == kReplyLoad && m_step == Step::Loading) {
    int64_t entry = 0;
    if (status >= 0 && result && result->format == MPV_FORMAT_NODE_MAP) {
      const mpv_node_list *map = result->u.list;
      for (int i = 0; i < map->num; ++i)
        if (std::string_view(map->keys[i]) == mpv::kPlaylistEntryId && map->values[i].format == MPV_FORMAT_INT64)
          entry = map->values[i].u.int64;
    }
    m_knownEntry = std::max(m_knownEntry, entry);
    m_currentEntry = entry;
    // A newer request replaces this one anyway; otherwise every open unpauses.
    if (!m_pending) {
      int no = 0;
      if (m_mpv->set_property_async(m_handle, kReplyUnpause, mpv::kPause, MPV_FORMAT_FLAG, &no) >= 0) {
        m_step = Step::Unpausing;
        return;
      }
    }
    issueNext();
  } else if (step == kReplyUnpause && m_step == Step::Unpausing) {
    issueNext();
  } else if (step == kReplyStop && m_step == Step::Stopping) {
    finishStop();
  }
}

void MediaPlayer::finishStop() {
  // Reported only while nothing newer was asked for: a later request replaces the failure too.
  const bool reportRefusal = std::exchange(m_refusedInFlight, false) && !m_pending;
  issueNext();
  if (reportRefusal) Q_EMIT error(QString::fromLatin1(kRefusedAddressError));
}

void MediaPlayer::onWakeup(void *self) {
  // Called on one of mpv's threads; coalesces wakeups into one pending drain.
  auto *player = static_cast<MediaPlayer *>(self);
  if (!player->m_drainPosted.exchange(true))
    QMetaObject::invokeMethod(player, &MediaPlayer::drainEvents, Qt::QueuedConnection);
}

void MediaPlayer::drainEvents() {
  m_drainPosted = false;  // before draining, so that a wakeup during the drain posts again
  QPointer<MediaPlayer> alive(this);
  while (alive && m_handle) {
    const mpv_event *event = m_mpv->wait_event(m_handle, 0);
    if (event->event_id == MPV_EVENT_NONE) break;
    handleEvent(*event);
  }
}

// A receiver of any signal emitted here may dispose of or delete the player, which also frees
// `event`: nothing is read after the first emit without checking.
void MediaPlayer::handleEvent(const mpv_event &event) {
  QPointer<MediaPlayer> alive(this);
  switch (event.event_id) {
    case MPV_EVENT_LOG_MESSAGE: {
      const auto *message = static_cast<const mpv_event_log_message *>(event.data);
      const std::string_view text(message->text);
      if (!isStreamError(message->prefix, text) || !latestEntryStarted()) return;
      QString line = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
      if (line.endsWith(QLatin1Char('\n'))) line.chop(1);
      Q_EMIT error(line);
      return;
    }
    case MPV_EVENT_COMMAND_REPLY:
      onCommandReply(event.reply_userdata, event.error, &static_cast<const mpv_event_command *>(event.data)->result);
      return;
    case MPV_EVENT_SET_PROPERTY_REPLY:
      onCommandReply(event.reply_userdata, event.error, nullptr);
      return;
    case MPV_EVENT_START_FILE: {
      qCDebug(lcMedia, "file started");
      const int64_t entry = static_cast<const mpv_event_start_file *>(event.data)->playlist_entry_id;
      // mpv answers loadfile before the entry starts, so an entry newer than every answer is the
      // one in flight.
      const bool current = m_currentEntry >= 0 ? entry == m_currentEntry : entry > m_knownEntry;
      if (!latestOpenIssued() || !current) return;
      m_startedEntry = entry;
      setCompleted(false);
      if (alive) setPlaying(true);
      return;
    }
    case MPV_EVENT_FILE_LOADED:
      qCDebug(lcMedia, "file loaded");
      return;
    case MPV_EVENT_PLAYBACK_RESTART:
      if (!latestEntryStarted()) return;
      qCDebug(lcMedia, "playback restarted");
      Q_EMIT playbackRestarted();
      return;
    case MPV_EVENT_PROPERTY_CHANGE: {
      const auto *property = static_cast<const mpv_event_property *>(event.data);
      const bool isFlag = property->format == MPV_FORMAT_FLAG;
      const bool flag = isFlag && *static_cast<const int *>(property->data) != 0;
      switch (event.reply_userdata) {
        case kObservePause:
          // Property changes can arrive late: the value from before this open's unpause (paused at
          // creation, or at the end of the previous entry) may still come after it. So pausing counts
          // only once the unpause has been seen. mpv pauses by itself only at an end, which
          // eof-reached reports anyway.
          if (!isFlag || !latestOpenIssued() || m_currentEntry < 0) return;
          if (!flag) {
            m_unpauseSeen = true;
            setPlaying(true);
          } else if (m_unpauseSeen) {
            setPlaying(false);
          }
          return;
        case kObserveEof:
          if (flag && latestEntryStarted()) {
            setPlaying(false);
            if (alive) setCompleted(true);
          }
          return;
        case kObserveWidth:
        case kObserveHeight: {
          const int64_t value =
              property->format == MPV_FORMAT_INT64 ? *static_cast<const int64_t *>(property->data) : 0;
          setVideoDimension(event.reply_userdata == kObserveWidth, value);
          return;
        }
        default:
          return;
      }
    }
    default:
      return;
  }
}

void MediaPlayer::setPlaying(bool playing) {
  if (m_playing == playing) return;
  m_playing = playing;
  Q_EMIT playingChanged(playing);
}

void MediaPlayer::setCompleted(bool completed) {
  if (m_completed == completed) return;
  m_completed = completed;
  Q_EMIT completedChanged(completed);
}

void MediaPlayer::setVideoDimension(bool width, int64_t value) {
  (width ? m_width : m_height) = value;
  const QSize size = m_width > 0 && m_height > 0 ? QSize(static_cast<int>(std::min<int64_t>(m_width, INT_MAX)),
                                                         static_cast<int>(std::min<int64_t>(m_height, INT_MAX)))
                                                 : QSize();
  if (size == m_videoSize) return;
  m_videoSize = size;
  Q_EMIT videoSizeChanged(size);
}

}  // namespace kestrel
