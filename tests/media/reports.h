/*
 * Records what a MediaPlayer signals as lines of text, so a test can compare them, in order, with
 * a list. A Reports connects to the player's signals when made. Each signal appends one line to
 * all, and an error also appends its bare text to errors. The PrintTo overloads make GoogleTest
 * print QString and QByteArray values as quoted text.
 */
#pragma once

#include <QObject>
#include <QStringList>
#include <ostream>

#include "media/media_player.h"

namespace kestrel::test {

// Everything a player reports, in the order it arrived: "playing true", "restarted",
// "completed false", "error <text>"...
class Reports : public QObject {
 public:
  // The connections use this as their context, so they end when Reports is destroyed, and the
  // player may outlive it.
  explicit Reports(MediaPlayer &player) {
    connect(&player, &MediaPlayer::playingChanged, this,
            [this](bool on) { all.append(on ? QStringLiteral("playing true") : QStringLiteral("playing false")); });
    connect(&player, &MediaPlayer::completedChanged, this,
            [this](bool on) { all.append(on ? QStringLiteral("completed true") : QStringLiteral("completed false")); });
    connect(&player, &MediaPlayer::playbackRestarted, this, [this] { all.append(QStringLiteral("restarted")); });
    // An error goes to both lists. In all it keeps its place among the other reports, and errors
    // lets a test check only the errors, for example against an empty list.
    connect(&player, &MediaPlayer::error, this, [this](const QString &text) {
      all.append(QStringLiteral("error ") + text);
      errors.append(text);
    });
  }

  QStringList all;
  QStringList errors;
};

}  // namespace kestrel::test

// Readable texts in GoogleTest's messages.
inline void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QByteArray &bytes, std::ostream *out) { *out << '"' << bytes.toStdString() << '"'; }
