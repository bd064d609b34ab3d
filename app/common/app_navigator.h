#pragma once

#include <functional>

class QWidget;

namespace kestrel {

// The app's ways between screens that the shared controls need without knowing the screens: the
// root tells it how the settings page is made.
struct AppNavigator {
  using PageFactory = std::function<QWidget *()>;

  // How the settings page is made; set once by the root.
  static void setSettingsPage(PageFactory factory);
  // Pushes the settings page over the page that holds `context`; nothing before the root set it.
  static void pushSettings(QWidget *context);
};

}  // namespace kestrel
