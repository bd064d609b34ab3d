/*
 * Works out where the preference file lives. Platform-supplied names are made into safe folder
 * names, joined under the user-data root, and the store's file name is appended. A process-wide
 * override guarded by a mutex can replace the root, and userDataRoot checks it on every call.
 */
#include "store/store_location.h"

#include <mutex>

#include "platform/file_system.h"
#include "store/preference_store.h"

namespace kestrel::store_location {

FolderNames folderNames() { return user_data_folder::names(); }

std::filesystem::path systemUserDataRoot() { return user_data_folder::systemRoot(); }

std::string folderName(std::string_view name) {
  std::string out(name);
  for (char &c : out)
    if (std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos) c = '_';
  // The range from '\t' to '\r' covers tab, newline, vertical tab, form feed and carriage return.
  auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (!out.empty() && isSpace(out.back())) out.pop_back();
  while (!out.empty() && out.back() == '.') out.pop_back();
  // 255 characters, not bytes: cut before the lead byte of the 256th character.
  size_t characters = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    // Continuation bytes (10xxxxxx) are not counted, so each multi-byte character counts once and
    // the cut never splits one.
    if ((static_cast<unsigned char>(out[i]) & 0xC0) == 0x80) continue;
    if (++characters > 255) {
      out.resize(i);
      break;
    }
  }
  return out;
}

std::filesystem::path folder(const std::filesystem::path &appData, std::string_view company, std::string_view product,
                             std::string_view executableName) {
  std::filesystem::path result = appData;
  if (!company.empty()) result /= file_system::pathFromUtf8(folderName(company));
  if (!product.empty()) {
    result /= file_system::pathFromUtf8(folderName(product));
  } else {
    // rfind gives npos when there is no dot, and substr then keeps the whole name. A name such as
    // ".exe" gives an empty stem, so the full name is used instead.
    const std::string_view stem = executableName.substr(0, executableName.rfind('.'));
    result /= file_system::pathFromUtf8(folderName(stem.empty() ? executableName : stem));
  }
  return result;
}

namespace {

std::mutex overrideMutex;
std::optional<std::filesystem::path> overriddenRoot;

}  // namespace

void overrideUserDataRoot(std::optional<std::filesystem::path> root) {
  std::lock_guard lock(overrideMutex);
  overriddenRoot = std::move(root);
}

std::filesystem::path userDataRoot() {
  {
    std::lock_guard lock(overrideMutex);
    // Returns a copy taken under the lock; the system lookup below runs after the lock is
    // released.
    if (overriddenRoot) return *overriddenRoot;
  }
  return systemUserDataRoot();
}

std::filesystem::path preferenceFile() {
  const FolderNames names = folderNames();
  return folder(userDataRoot(), names.company, names.product, names.executable) /
         std::string(PreferenceStore::kFileName);
}

}  // namespace kestrel::store_location
