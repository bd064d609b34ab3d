#pragma once

#include <QMetaType>

#include "models/channel.h"

// Pages hand saved-playlist records back through the navigator as QVariant results.
Q_DECLARE_METATYPE(kestrel::MyChannelList)
