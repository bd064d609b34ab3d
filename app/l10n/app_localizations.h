#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kestrel {

// Every text that differs between English and Chinese. Screens keep the catalogue of their last
// build so that late callbacks speak the same language.
class AppLocalizations {
 public:
  virtual ~AppLocalizations() = default;

  virtual std::string_view localeName() const = 0;

  virtual std::string_view addPlayList() const = 0;
  virtual std::string_view orSeparator() const = 0;
  virtual std::string_view addFromFile() const = 0;
  virtual std::string_view doneButton() const = 0;
  virtual std::string_view urlLabel() const = 0;
  virtual std::string_view urlHint() const = 0;
  virtual std::string_view nameLabel() const = 0;
  virtual std::string_view nameHint() const = 0;
  virtual std::string_view nameOptionalHint() const = 0;
  virtual std::string_view nameCanNotBeNull() const = 0;
  virtual std::string_view urlCanNotBeNull() const = 0;
  virtual std::string_view getChannelsFailed() const = 0;
  virtual std::string_view undefinedGroup() const = 0;
  virtual std::string_view fileContentNull() const = 0;
  virtual std::string_view fileContentError() const = 0;
  virtual std::string_view fileSizeTooLarge() const = 0;
  virtual std::string_view onlySupportM3uOrTxt() const = 0;
  virtual std::string_view networkError() const = 0;
  virtual std::string_view errorMessage() const = 0;
  virtual std::string_view renameLabel() const = 0;
  virtual std::string_view deleteLabel() const = 0;
  virtual std::string_view saveLabel() const = 0;
  virtual std::string_view playListLimit() const = 0;
  virtual std::string_view switchLine() const = 0;
  virtual std::string_view reloadUpdatedSource() const = 0;
  virtual std::string_view yesLabel() const = 0;
  virtual std::string_view noLabel() const = 0;
  virtual std::string_view newVersionPrompt() const = 0;
  virtual std::string_view downloadLabel() const = 0;
  virtual std::string_view cancelLabel() const = 0;
  virtual std::string_view settingsTitle() const = 0;
  virtual std::string_view privacyLabel() const = 0;
  virtual std::string_view aboutLabel() const = 0;
  virtual std::string_view privacyPageAddress() const = 0;

  // The catalogue in force under the application root (English until the root installs one).
  static std::shared_ptr<const AppLocalizations> of();
  static void install(std::shared_ptr<const AppLocalizations> catalogue);
};

// Raised for a language the catalogue has no texts for.
class UnsupportedLocaleError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "en" gives the English catalogue and "zh" the Chinese one; only the language code is looked at.
// Any other code throws UnsupportedLocaleError.
std::unique_ptr<AppLocalizations> lookupAppLocalizations(std::string_view languageCode);

}  // namespace kestrel
