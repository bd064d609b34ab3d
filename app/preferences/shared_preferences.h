#pragma once

#include <functional>
#include <memory>

#include "store/preference_store.h"

namespace kestrel {

// Opens the process's preference store without blocking the UI: the first call reads the file on
// a worker thread, every call (also those made while it reads) gets the same store on the UI
// thread once it is ready.
//
// `readAhead`, when given to the call that starts the opening, runs on the opening thread before
// the store is handed over: it may only read the store, and the job it returns then runs on that
// thread without holding the UI thread up.
using ReadAhead = std::function<std::function<void()>(const PreferenceStore &)>;
void openSharedPreferences(std::function<void(std::shared_ptr<PreferenceStore>)> ready, ReadAhead readAhead = {});

// The store once it is open, else nullptr.
std::shared_ptr<PreferenceStore> sharedPreferencesIfOpen();

}  // namespace kestrel
