#include "common/toast_host.h"

#include <gtest/gtest.h>

#include <QTest>

#include "common/toast.h"
#include "support.h"

namespace kestrel {
namespace {

using testing::waitUntil;

class ToastHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root.resize(1280, 764);
    root.show();
    QObject::connect(&host, &ToastHost::shown, [this](const QString &m) { shown << m; });
  }

  QWidget root;
  ToastHost host{&root};
  QStringList shown;  // as they appeared
};

TEST_F(ToastHostTest, ShowsAMessageForItsTimeThenFades) {
  showToast(QStringLiteral("Network Error"));
  EXPECT_EQ(host.message(), QStringLiteral("Network Error"));
  QCoreApplication::processEvents();
  showToast(QStringLiteral("error"));  // a later turn: replaces the one showing
  EXPECT_EQ(host.message(), QStringLiteral("error"));
  QTest::qWait(1000);
  EXPECT_TRUE(host.isShowing());
  EXPECT_TRUE(waitUntil([&] { return !host.isShowing(); }, 5000));
  EXPECT_EQ(shown, (QStringList{QStringLiteral("Network Error"), QStringLiteral("error")}));
}

// Messages given in one turn (a file that is no playlist, then no channels in it) are each seen.
TEST_F(ToastHostTest, MessagesGivenTogetherAreShownOneAfterTheOther) {
  showToast(QStringLiteral("File Content Error"));
  showToast(QStringLiteral("Get Channels Faild"));
  EXPECT_EQ(host.message(), QStringLiteral("File Content Error"));
  QTest::qWait(1000);
  EXPECT_EQ(host.message(), QStringLiteral("File Content Error")) << "not replaced";
  ASSERT_TRUE(waitUntil([&] { return host.message() == QStringLiteral("Get Channels Faild"); }, 5000));
  EXPECT_TRUE(waitUntil([&] { return !host.isShowing(); }, 5000));
  EXPECT_EQ(shown, (QStringList{QStringLiteral("File Content Error"), QStringLiteral("Get Channels Faild")}));
}

}  // namespace
}  // namespace kestrel
