/*
 * Chinese texts for every catalogue entry, parallel to AppLocalizationsEn entry for entry, each a
 * string_view over a string literal. lookupAppLocalizations("zh") builds it; of() only returns it
 * once the application root installs it, which resolveAppLocale leads to when the preferred region
 * is "CN". Every entry of the base class has to be overridden here as well, since the class is
 * final and instantiated.
 */
#pragma once

#include <kestrel/build_settings.h>
#include "l10n/app_localizations.h"

namespace kestrel {

class AppLocalizationsZh final : public AppLocalizations {
 public:
  // Matches the code lookupAppLocalizations and isSupported accept for Chinese.
  std::string_view localeName() const override { return "zh"; }

  std::string_view addPlayList() const override { return "添加直播源"; }
  std::string_view orSeparator() const override { return "或"; }
  // Keeps the Latin file extensions as in the English text.
  std::string_view addFromFile() const override { return "导入文件(m3u/txt)"; }
  std::string_view doneButton() const override { return "确定"; }
  std::string_view urlLabel() const override { return "网络地址"; }
  std::string_view urlHint() const override { return "请输入,m3u/txt"; }
  std::string_view nameLabel() const override { return "名称"; }
  std::string_view nameHint() const override { return "自定义，请输入"; }
  std::string_view nameOptionalHint() const override { return "选填"; }
  std::string_view nameCanNotBeNull() const override { return "名称不能为空"; }
  std::string_view urlCanNotBeNull() const override { return "网络地址不能为空"; }
  std::string_view getChannelsFailed() const override { return "获取频道失败"; }
  std::string_view undefinedGroup() const override { return "未分组"; }
  std::string_view fileContentNull() const override { return "文件内容为空"; }
  std::string_view fileContentError() const override { return "文件内容不正确"; }
  std::string_view fileSizeTooLarge() const override { return "文件过大"; }
  std::string_view onlySupportM3uOrTxt() const override { return "请添加m3u或txt文件"; }
  std::string_view networkError() const override { return "网络错误"; }
  std::string_view errorMessage() const override { return "错误"; }
  std::string_view renameLabel() const override { return "重命名"; }
  std::string_view deleteLabel() const override { return "删除"; }
  std::string_view saveLabel() const override { return "保存"; }
  // Holds the same limit as the English text, written separately, so both change together.
  std::string_view playListLimit() const override { return "最多添加50个"; }
  std::string_view switchLine() const override { return "切换源"; }
  std::string_view reloadUpdatedSource() const override { return "检测到当前直播源已更新，是否重新加载？"; }
  std::string_view yesLabel() const override { return "是"; }
  std::string_view noLabel() const override { return "否"; }
  std::string_view newVersionPrompt() const override { return "Kestrel检测到新版本，是否下载并安装？"; }
  std::string_view downloadLabel() const override { return "下载"; }
  std::string_view cancelLabel() const override { return "取消"; }
  std::string_view settingsTitle() const override { return "设置"; }
  std::string_view privacyLabel() const override { return "隐私"; }
  std::string_view aboutLabel() const override { return "关于"; }
  // The Chinese privacy address, also taken from build settings, not written here.
  std::string_view privacyPageAddress() const override { return settings::kPrivacyUrlZh; }
};

}  // namespace kestrel
