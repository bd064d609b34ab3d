#include <windows.h>

#include <gtest/gtest.h>

#include "../support/preference_store_fixture.h"
#include "store/preference_store.h"

namespace kestrel {
namespace {

using namespace kestrel::test;

// A file another program opened without sharing cannot be read: the store must not take that for
// a first start and write over it.
TEST_F(PreferenceStoreTest, AFileLockedByAnotherProgramIsNeverReplaced) {
  const std::string saved = R"({"kestrel.t":"saved"})";
  writeFile(file, saved);
  HANDLE lock = CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  {
    ::testing::internal::CaptureStderr();
    PreferenceStore store(file);
    EXPECT_FALSE(store.persists());
    store.setString("t", "mine");
    EXPECT_EQ(store.getString("t"), "mine");
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("cannot be read"), std::string::npos);
  }
  CloseHandle(lock);
  EXPECT_EQ(readFile(file), saved);
  EXPECT_EQ(othersBeside(file), std::vector<std::string>{});
}

}  // namespace
}  // namespace kestrel
