#pragma once

#include <functional>
#include <memory>

#include "store/preference_store.h"

namespace kestrel {

// Opens the process's preference store without blocking the UI: the first call reads the file on
// a worker thread, every call (also those made while it reads) gets the same store on the UI
// thread once it is ready.
void openSharedPreferences(std::function<void(std::shared_ptr<PreferenceStore>)> ready);

// The store once it is open, else nullptr.
std::shared_ptr<PreferenceStore> sharedPreferencesIfOpen();

}  // namespace kestrel
