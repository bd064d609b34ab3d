#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QWidget>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "common/loading_indicator.h"
#include "common/navigator.h"
#include "common/toast_host.h"
#include "preferences/shared_preferences.h"
#include "support.h"

namespace kestrel::testing {

// What a screen needs around it in a widget test: the process's store, with the keys a test
// relies on removed, and a root window of the start size holding a navigator, the toast host and
// the loading indicator, as the app's root does.
class ScreenTest : public ::testing::Test {
 protected:
  void setUpScreen(std::initializer_list<std::string> storedKeysToRemove) {
    openSharedPreferences([this](std::shared_ptr<PreferenceStore> opened) { store = std::move(opened); });
    ASSERT_TRUE(waitUntil([this] { return store != nullptr; }));
    for (const std::string &key : storedKeysToRemove) store->remove(key);
    root.resize(1280, 764);
    navigator = new Navigator(&root);
    navigator->resize(1280, 764);
    toasts = new ToastHost(&root);
    new LoadingIndicator(&root);
    QObject::connect(toasts, &ToastHost::requested, [this](const QString &m) { shown.push_back(m); });
    root.show();
  }

  std::shared_ptr<PreferenceStore> store;
  QWidget root;
  Navigator *navigator = nullptr;
  ToastHost *toasts = nullptr;
  std::vector<QString> shown;  // every toast asked for, in order
};

}  // namespace kestrel::testing
