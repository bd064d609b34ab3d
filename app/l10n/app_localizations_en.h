/*
 * English texts for every catalogue entry, each returned as a string_view over a string literal,
 * so the views stay valid for the whole run. lookupAppLocalizations("en") builds this class, and
 * it is also the catalogue of() returns until another is installed. AppLocalizationsZh has the
 * same entries in the same order; a new entry in the base class has to be added to both, or
 * neither compiles.
 */
#pragma once

#include <kestrel/build_settings.h>
#include "l10n/app_localizations.h"

namespace kestrel {

// Final: nothing overrides these texts, and screens reach it only through the AppLocalizations
// base.
class AppLocalizationsEn final : public AppLocalizations {
 public:
  // Matches the code lookupAppLocalizations and isSupported accept for English.
  std::string_view localeName() const override { return "en"; }

  std::string_view addPlayList() const override { return "Add PlayList"; }
  std::string_view orSeparator() const override { return "Or"; }
  // The extensions named here are written into the text itself, in both catalogues.
  std::string_view addFromFile() const override { return "Add From File(m3u/txt)"; }
  std::string_view doneButton() const override { return "Done"; }
  std::string_view urlLabel() const override { return "Url"; }
  std::string_view urlHint() const override { return "input,m3u/txt"; }
  std::string_view nameLabel() const override { return "Name"; }
  std::string_view nameHint() const override { return "input"; }
  std::string_view nameOptionalHint() const override { return "Nullable"; }
  std::string_view nameCanNotBeNull() const override { return "Name Can No Be Null"; }
  std::string_view urlCanNotBeNull() const override { return "Url Can Not Be Null"; }
  std::string_view getChannelsFailed() const override { return "Get Channels Faild"; }
  std::string_view undefinedGroup() const override { return "Undefined Group"; }
  std::string_view fileContentNull() const override { return "File Content Null"; }
  std::string_view fileContentError() const override { return "File Content Error"; }
  std::string_view fileSizeTooLarge() const override { return "File Size Too Large"; }
  std::string_view onlySupportM3uOrTxt() const override { return "Only Support M3u Or Txt"; }
  std::string_view networkError() const override { return "Network Error"; }
  std::string_view errorMessage() const override { return "Error"; }
  std::string_view renameLabel() const override { return "Rename"; }
  std::string_view deleteLabel() const override { return "Delete"; }
  std::string_view saveLabel() const override { return "Save"; }
  // The number lives only in the text, once per catalogue, so changing the limit means editing
  // both.
  std::string_view playListLimit() const override { return "Limit 50"; }
  std::string_view switchLine() const override { return "SwitchLine"; }
  std::string_view reloadUpdatedSource() const override {
    // Asked as a yes/no question, answered with the yesLabel and noLabel texts.
    return "Detected that the current live streaming source has been updated, do you want to reload it?";
  }
  std::string_view yesLabel() const override { return "Yes"; }
  std::string_view noLabel() const override { return "No"; }
  std::string_view newVersionPrompt() const override {
    return "Kestrel has released a new version. Download And install now?";
  }
  std::string_view downloadLabel() const override { return "Download"; }
  std::string_view cancelLabel() const override { return "Cancel"; }
  std::string_view settingsTitle() const override { return "Settings"; }
  std::string_view privacyLabel() const override { return "Privacy"; }
  std::string_view aboutLabel() const override { return "About"; }
  // The address comes from build settings, one per language, rather than from a literal here.
  std::string_view privacyPageAddress() const override { return settings::kPrivacyUrlEn; }
};

}  // namespace kestrel
