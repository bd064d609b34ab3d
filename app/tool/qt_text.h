#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace kestrel {

// UTF-8 core text to Qt text and back, at the boundary between the core and the screens.
inline QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
inline std::string toUtf8(const QString &text) { return text.toStdString(); }

}  // namespace kestrel
