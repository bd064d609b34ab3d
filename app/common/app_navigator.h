#pragma once

class QWidget;

namespace kestrel {

struct AppNavigator {
  // Pushes the settings page over the page that holds `context`.
  static void pushSettings(QWidget *context);
};

}  // namespace kestrel
