/*
 * Checks both localization tables entry by entry. Each Text row pairs a pointer to an
 * AppLocalizations member function with its expected English and Chinese strings. The loop calls
 * that member on the objects lookupAppLocalizations returns for "en" and "zh". Any other code must
 * throw UnsupportedLocaleError with a message that names the code, including uppercase "EN" and
 * the empty code.
 */
#include "l10n/app_localizations.h"

#include <gtest/gtest.h>
#include <kestrel/build_settings.h>

namespace kestrel {
namespace {

// key points to a const member function returning string_view, so one table covers every text and
// a new text needs only one more row.
struct Text {
  std::string_view (AppLocalizations::*key)() const;
  const char *en;
  const char *zh;
};

TEST(AppLocalizations, EveryTextInBothLanguages) {
  // The expected strings must match the tables byte for byte, punctuation included, such as the
  // full-width commas in some Chinese texts.
  const Text texts[] = {
      {&AppLocalizations::addPlayList, "Add PlayList", "添加直播源"},
      {&AppLocalizations::orSeparator, "Or", "或"},
      {&AppLocalizations::addFromFile, "Add From File(m3u/txt)", "导入文件(m3u/txt)"},
      {&AppLocalizations::doneButton, "Done", "确定"},
      {&AppLocalizations::urlLabel, "Url", "网络地址"},
      {&AppLocalizations::urlHint, "input,m3u/txt", "请输入,m3u/txt"},
      {&AppLocalizations::nameLabel, "Name", "名称"},
      {&AppLocalizations::nameHint, "input", "自定义，请输入"},
      {&AppLocalizations::nameOptionalHint, "Nullable", "选填"},
      {&AppLocalizations::nameCanNotBeNull, "Name Can No Be Null", "名称不能为空"},
      {&AppLocalizations::urlCanNotBeNull, "Url Can Not Be Null", "网络地址不能为空"},
      {&AppLocalizations::getChannelsFailed, "Get Channels Faild", "获取频道失败"},
      {&AppLocalizations::undefinedGroup, "Undefined Group", "未分组"},
      {&AppLocalizations::fileContentNull, "File Content Null", "文件内容为空"},
      {&AppLocalizations::fileContentError, "File Content Error", "文件内容不正确"},
      {&AppLocalizations::fileSizeTooLarge, "File Size Too Large", "文件过大"},
      {&AppLocalizations::onlySupportM3uOrTxt, "Only Support M3u Or Txt", "请添加m3u或txt文件"},
      {&AppLocalizations::networkError, "Network Error", "网络错误"},
      {&AppLocalizations::errorMessage, "Error", "错误"},
      {&AppLocalizations::renameLabel, "Rename", "重命名"},
      {&AppLocalizations::deleteLabel, "Delete", "删除"},
      {&AppLocalizations::saveLabel, "Save", "保存"},
      {&AppLocalizations::playListLimit, "Limit 50", "最多添加50个"},
      {&AppLocalizations::switchLine, "SwitchLine", "切换源"},
      {&AppLocalizations::reloadUpdatedSource,
       "Detected that the current live streaming source has been updated, do you want to reload it?",
       "检测到当前直播源已更新，是否重新加载？"},
      {&AppLocalizations::yesLabel, "Yes", "是"},
      {&AppLocalizations::noLabel, "No", "否"},
      {&AppLocalizations::newVersionPrompt, "Kestrel has released a new version. Download And install now?",
       "Kestrel检测到新版本，是否下载并安装？"},
      {&AppLocalizations::downloadLabel, "Download", "下载"},
      {&AppLocalizations::cancelLabel, "Cancel", "取消"},
      {&AppLocalizations::settingsTitle, "Settings", "设置"},
      {&AppLocalizations::privacyLabel, "Privacy", "隐私"},
      {&AppLocalizations::aboutLabel, "About", "关于"},
  };
  const auto en = lookupAppLocalizations("en");
  const auto zh = lookupAppLocalizations("zh");
  EXPECT_EQ(en->localeName(), "en");
  EXPECT_EQ(zh->localeName(), "zh");
  for (const Text &t : texts) {
    // The parentheses around (*en).*t.key are required because a call binds more tightly than .*.
    EXPECT_EQ(((*en).*t.key)(), t.en);
    EXPECT_EQ(((*zh).*t.key)(), t.zh);
  }
  // The privacy page address comes from the build settings, not from the text table, so it is
  // compared with those constants.
  EXPECT_EQ(en->privacyPageAddress(), settings::kPrivacyUrlEn);
  EXPECT_EQ(zh->privacyPageAddress(), settings::kPrivacyUrlZh);
}

TEST(AppLocalizations, UnsupportedLanguageRaises) {
  // Lookup is case-sensitive, so "EN" fails just as "fr" and the empty code do.
  for (const char *code : {"fr", "", "EN"}) {
    try {
      lookupAppLocalizations(code);
      // This is reached only when the lookup returned instead of throwing.
      ADD_FAILURE() << code;
    } catch (const UnsupportedLocaleError &error) {
      // Only the start of the message is checked, up to the quoted code and the period after it.
      EXPECT_TRUE(std::string_view(error.what())
                      .starts_with(std::string("AppLocalizations.delegate failed to load unsupported locale \"") +
                                   code + "\"."))
          << error.what();
    }
  }
}

}  // namespace
}  // namespace kestrel
