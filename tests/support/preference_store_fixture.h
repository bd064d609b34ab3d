/*
 * Gives preference-store tests file helpers and a fixture. Each test gets a temporary folder named
 * from a random number and the test's name, with the store file two levels down in it. The folder
 * is removed both before and after the test.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace kestrel::test {

namespace fs = std::filesystem;

inline std::string readFile(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline void writeFile(const fs::path &path, const std::string &text) {
  // The parent folders are created first, so writing into the not-yet-existing nested folder
  // works.
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// What is in the folder besides the file itself.
inline std::vector<std::string> othersBeside(const fs::path &file) {
  std::vector<std::string> names;
  // directory_iterator throws filesystem_error when the parent folder does not exist.
  for (const auto &entry : fs::directory_iterator(file.parent_path()))
    if (entry.path() != file) names.push_back(entry.path().filename().string());
  return names;
}

// A store file in a fresh folder of its own, removed after the test.
class PreferenceStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kestrel-store-" + std::to_string(std::random_device()()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears anything left over by an earlier run that drew the same name.
    fs::remove_all(dir);
    file = dir / "nested" / "preferences.json";
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path dir;
  fs::path file;
};

}  // namespace kestrel::test
