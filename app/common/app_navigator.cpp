#include "common/app_navigator.h"

#include "common/navigator.h"
#include "setting/settings_page.h"

namespace kestrel {

void AppNavigator::pushSettings(QWidget *context) {
  if (Navigator *navigator = Navigator::of(context)) navigator->push(new SettingsPage);
}

}  // namespace kestrel
