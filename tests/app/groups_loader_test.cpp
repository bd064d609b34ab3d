#include "preferences/groups_loader.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>

#include "store/playback_state.h"
#include "store/preference_store.h"
#include "support.h"

namespace kestrel {
namespace {

using testing::waitUntil;
using testing::stored::kGroups;
using testing::stored::kTvState;

const char kNewsAndFilms[] = R"([{"name":"News","channels":[{"name":"A","group":"News","urls":"http://a"}]},)"
                             R"({"name":"Films","channels":[{"name":"B","group":"Films","urls":"http://b"}]}])";

class GroupsLoaderTest : public ::testing::Test {
 protected:
  GroupsLoaderTest() : store(std::filesystem::path(folder.path().toStdString()) / "preferences.json") {}

  void storeGroups(const std::string &json) { playback_state::storeGroupsInUse(store, json); }
  std::shared_ptr<const std::string> storedGroups() const { return store.getSharedString(kGroups); }

  // Stores News and Films as the groups of a player home screen; returns their read ahead, not yet run.
  groups_loader::Job startReadAhead() {
    store.setInt(kTvState, 1);
    storeGroups(kNewsAndFilms);
    return groups_loader::readAheadForStart(store);
  }

  // The names of the groups that load() delivers for `stored`; {"unreadable"} for null groups.
  std::vector<std::string> loadNames(std::shared_ptr<const std::string> stored) {
    std::optional<std::vector<std::string>> names;
    groups_loader::load(std::move(stored), [&](const groups_loader::Groups &groups) {
      names.emplace();
      if (!groups) return names->push_back("unreadable");
      for (const ChannelList &group : *groups) names->push_back(group.name.value_or(""));
    });
    waitUntil([&] { return names.has_value(); });
    return names.value_or(std::vector<std::string>{"nothing delivered"});
  }

  QTemporaryDir folder;
  PreferenceStore store;
};

TEST_F(GroupsLoaderTest, TheStartReadsAheadOnlyWhenThePlayerIsTheHomeScreen) {
  struct Case {
    std::optional<long long> tvState;
    bool groupsStored;
    bool readAhead;
  } cases[] = {{1, true, true}, {0, true, false}, {std::nullopt, true, false}, {2, true, false}, {1, false, false}};
  for (const Case &c : cases) {
    if (c.tvState)
      store.setInt(kTvState, *c.tvState);
    else
      store.remove(kTvState);
    if (c.groupsStored)
      storeGroups(kNewsAndFilms);
    else
      store.remove(kGroups);
    const groups_loader::Job job = groups_loader::readAheadForStart(store);
    EXPECT_EQ(static_cast<bool>(job), c.readAhead)
        << "tvState " << c.tvState.value_or(-1) << ", groups stored " << c.groupsStored;
    if (job) job();
  }
}

TEST_F(GroupsLoaderTest, ALoadOfTheTextReadAheadWaitsForThatRead) {
  const groups_loader::Job job = startReadAhead();
  ASSERT_TRUE(job);

  std::optional<size_t> delivered;
  groups_loader::load(storedGroups(),
                      [&](const groups_loader::Groups &groups) { delivered = groups ? groups->size() : 0; });
  EXPECT_FALSE(waitUntil([&] { return delivered.has_value(); }, 300)) << "read a second time instead of waiting";
  job();
  ASSERT_TRUE(waitUntil([&] { return delivered.has_value(); }));
  EXPECT_EQ(*delivered, 2u);

  // The result was handed over once; the next load reads for itself.
  EXPECT_EQ(loadNames(storedGroups()), (std::vector<std::string>{"News", "Films"}));
}

TEST_F(GroupsLoaderTest, ReadyGroupsAreDeliveredOnDemandAheadOfOtherQueuedWork) {
  const groups_loader::Job job = startReadAhead();
  ASSERT_TRUE(job);
  job();

  bool otherWorkRan = false;
  QMetaObject::invokeMethod(
      qApp, [&] { otherWorkRan = true; }, Qt::QueuedConnection);
  std::optional<size_t> delivered;
  groups_loader::load(storedGroups(),
                      [&](const groups_loader::Groups &groups) { delivered = groups ? groups->size() : 0; });
  EXPECT_FALSE(delivered.has_value()) << "delivered from the event loop, not inside load()";
  groups_loader::deliverReady();
  EXPECT_EQ(delivered, std::optional<size_t>(2));
  EXPECT_FALSE(otherWorkRan);
  EXPECT_TRUE(waitUntil([&] { return otherWorkRan; }));
  EXPECT_EQ(delivered, std::optional<size_t>(2)) << "delivered once";
}

TEST_F(GroupsLoaderTest, LoadsGiveTheTextAskedForNotTheOneReadAhead) {
  const groups_loader::Job job = startReadAhead();
  ASSERT_TRUE(job);
  job();

  // The same text stored again is another text: what was read ahead no longer counts.
  storeGroups(R"([{"name":"Sport","channels":[{"name":"C","group":"Sport","urls":"http://c"}]}])");
  EXPECT_EQ(loadNames(storedGroups()), (std::vector<std::string>{"Sport"}));
  store.setString(kGroups, "not base64");
  EXPECT_EQ(loadNames(storedGroups()), (std::vector<std::string>{"unreadable"}));
  store.remove(kGroups);
  EXPECT_EQ(loadNames(nullptr), (std::vector<std::string>{"unreadable"}));
}

// A playlist just chosen: its groups are parsed from the text the page already has, and the load of
// the stored (enciphered) text takes that result over instead of deciphering it again.
TEST_F(GroupsLoaderTest, GroupsParsedAsTheyAreStoredServeTheLoadOfThatText) {
  storeGroups(kNewsAndFilms);
  // The stored text stands for the JSON handed in: only a take-over can give News and Films for it.
  store.setString(kGroups, "not base64");
  groups_loader::readAheadStored(storedGroups(), kNewsAndFilms);
  EXPECT_EQ(loadNames(storedGroups()), (std::vector<std::string>{"News", "Films"}));
  // Handed over once; the next load reads the stored text itself.
  EXPECT_EQ(loadNames(storedGroups()), (std::vector<std::string>{"unreadable"}));

  // JSON that does not parse gives unreadable groups, as a stored text that does not.
  groups_loader::readAheadStored(storedGroups(), "[{");
  EXPECT_EQ(loadNames(storedGroups()), (std::vector<std::string>{"unreadable"}));

  // Another text stored since: the parse of the earlier one is not used for it.
  groups_loader::readAheadStored(storedGroups(), kNewsAndFilms);
  storeGroups(R"([{"name":"Sport","channels":[{"name":"C","group":"Sport","urls":"http://c"}]}])");
  EXPECT_EQ(loadNames(storedGroups()), (std::vector<std::string>{"Sport"}));
}

}  // namespace
}  // namespace kestrel
