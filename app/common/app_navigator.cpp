/*
 * Holds one process-wide settings-page factory and pushes the page it makes onto the nearest
 * navigator.
 */
#include "common/app_navigator.h"

#include <utility>

#include "common/navigator.h"

namespace kestrel {
namespace {
AppNavigator::PageFactory &settingsPage() {
  // A function-local static is constructed on first use, whatever the order of static
  // initialisation.
  static AppNavigator::PageFactory factory;
  return factory;
}
}  // namespace

void AppNavigator::setSettingsPage(PageFactory factory) { settingsPage() = std::move(factory); }

void AppNavigator::pushSettings(QWidget *context) {
  if (!settingsPage()) return;
  if (Navigator *navigator = Navigator::of(context)) navigator->push(settingsPage()());
}

}  // namespace kestrel
