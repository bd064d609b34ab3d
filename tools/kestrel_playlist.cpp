// kestrel-playlist: parse, encipher and decipher playlists the way the player does.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <kestrel/build_settings.h>

#include "l10n/app_localizations.h"
#include "platform/file_system.h"
#include "platform/program_arguments.h"
#include "playlist/playlist_parser.h"
#include "tool/cipher.h"
#include "tool/utf8.h"

namespace {

// Printed to standard output on --help. The exit codes listed match main's returns: 1 comes only
// from decrypt, and 2 comes from usageError and from a failed read.
constexpr const char *kUsage =
    "Usage: kestrel-playlist COMMAND [OPTIONS] FILE|-\n"
    "\n"
    "Reads a playlist (M3U, a plain channel list, or either enciphered) from FILE, or from\n"
    "standard input for \"-\". Bytes that are not UTF-8 become U+FFFD.\n"
    "\n"
    "Commands:\n"
    "  parse [--lang en|zh] FILE   print the channel groups as compact JSON, exactly as the player\n"
    "                              stores them (before enciphering), then a newline; \"[]\" when\n"
    "                              the playlist has no channels\n"
    "  stats [--lang en|zh] FILE   print the number of groups, channels, addresses and bytes, and\n"
    "                              the parse time\n"
    "  encrypt FILE                print \"#tm3ut#,\" and the enciphered text, without a newline\n"
    "  decrypt FILE                print the deciphered text of an enciphered playlist\n"
    "\n"
    "  --lang en|zh                language of the group of channels without one\n"
    "                              (\"Undefined Group\" or its Chinese name); default en\n"
    "  --help                      show this text\n"
    "  --version                   print the version\n"
    "\n"
    "Exit status: 0 on success, 1 when decrypt cannot decipher its input, 2 on a usage error or\n"
    "an unreadable file.\n";

// Reports on standard error and gives 2, which main returns as the exit status.
int usageError(const std::string &message) {
  std::fprintf(stderr, "kestrel-playlist: %s (try --help)\n", message.c_str());
  return 2;
}

// The input's bytes as well-formed UTF-8. A regular file is mapped rather than copied: on large
// playlists the copy and its page faults would cost more than the parse.
class Input {
 public:
  // When the mapping gives no bytes, it is dropped and the file is read again with stdio, the way
  // "-" is read. An empty file therefore ends up as an empty copy.
  bool open(const std::string &path) {
    if (path != "-") {
      m_map.emplace(kestrel::file_system::pathFromUtf8(path));
      m_text = m_map->bytes();
      if (!m_text.empty()) {
        // Valid input is viewed in place in the mapping; only invalid input is copied.
        if (!kestrel::utf8::isValid(m_text)) {
          // The copy is made before the mapping is released, because toValid reads from it.
          useCopy(kestrel::utf8::toValid(m_text));
          m_map->release();  // the copy replaces it: never both in memory
        }
        return true;
      }
      m_map.reset();
    }
    // Standard input is read but never closed.
    std::FILE *f = path == "-" ? stdin : kestrel::file_system::openFile(kestrel::file_system::pathFromUtf8(path), "rb");
    if (!f) return false;
    std::string data;
    char buffer[1 << 16];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) data.append(buffer, n);
    // A read error fails the whole open even when some data came in, so no partial playlist is
    // parsed.
    const bool failed = std::ferror(f) != 0;
    if (f != stdin) std::fclose(f);
    if (failed) return false;
    kestrel::utf8::makeValid(data);
    useCopy(std::move(data));
    return true;
  }

  // Views either the mapping or m_copy, so the view is valid only as long as this Input lives.
  std::string_view text() const { return m_text; }

 private:
  void useCopy(std::string data) {
    m_copy = std::move(data);
    // Set after the move, so the view points into m_copy's own buffer rather than into the
    // moved-from argument.
    m_text = m_copy;
  }

  std::optional<kestrel::file_system::MappedFile> m_map;
  std::string m_copy;
  std::string_view m_text;
};

void writeOut(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

}  // namespace

int main(int argc, char **argv) {
  kestrel::file_system::useBinaryStandardStreams();
  const std::vector<std::string> args = kestrel::programArguments(argc, argv);
  std::string command;
  std::string language = "en";
  std::optional<std::string> path;
  // Options may come in any order. The first word is the command, the next word not starting with
  // "-" (or "-" itself) is the file, and anything else is an error. --help and --version act as
  // soon as they are met, so "bogus --help" prints the help.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string &arg = args[i];
    if (arg == "--help" || arg == "-h") {
      writeOut(kUsage);
      return 0;
    }
    if (arg == "--version") {
      writeOut("kestrel-playlist ");
      writeOut(kestrel::settings::kVersion);
      writeOut("\n");
      return 0;
    }
    if (arg == "--lang") {
      if (i + 1 >= args.size()) return usageError("--lang needs en or zh");
      // When --lang is given more than once, the last one wins.
      language = args[++i];
      if (language != "en" && language != "zh") return usageError("unknown language \"" + language + "\"");
    } else if (command.empty()) {
      command = arg;
    } else if (!path && (arg == "-" || !arg.starts_with("-"))) {
      path = arg;
    } else {
      return usageError("unexpected argument \"" + arg + "\"");
    }
  }
  if (command.empty()) return usageError("missing command");
  const bool takesLanguage = command == "parse" || command == "stats";
  if (!takesLanguage && command != "encrypt" && command != "decrypt")
    return usageError("unknown command \"" + command + "\"");
  // Only a language other than the default is refused, so "encrypt --lang en FILE" is accepted.
  if (!takesLanguage && language != "en") return usageError("--lang applies to parse and stats only");
  if (!path) return usageError("missing FILE (use - for standard input)");

  Input file;
  if (!file.open(*path)) {
    std::fprintf(stderr, "kestrel-playlist: cannot read %s: %s\n", path->c_str(), std::strerror(errno));
    return 2;
  }

  const std::string_view input = file.text();
  if (command == "encrypt") {
    // The marker is followed directly by the cipher text, with no newline, which is the form
    // decrypt strips below.
    writeOut(kestrel::kEncryptedMarker);
    writeOut(kestrel::aesEncode(input));
    return 0;
  }
  if (command == "decrypt") {
    // Input with the marker is deciphered from after it; input without the marker is taken as bare
    // cipher text.
    const std::string_view payload = kestrel::encryptedPayload(input).value_or(input);
    const std::optional<std::string> plain = kestrel::aesDecodeChecked(payload);
    // When deciphering fails, the exit status is 1 and nothing is written to standard output.
    if (!plain) {
      std::fprintf(stderr, "kestrel-playlist: %s does not decipher with this build's key\n", path->c_str());
      return 1;
    }
    writeOut(*plain);
    return 0;
  }

  const auto catalogue = kestrel::lookupAppLocalizations(language);
  // Timing starts after the file has been read, so the reported time covers parsing alone.
  const auto started = std::chrono::steady_clock::now();
  if (command == "parse") {
    // The parser writes its JSON through writeOut itself; only the trailing newline is added here.
    kestrel::parsePlaylist(input, catalogue->undefinedGroup(), writeOut);
    writeOut("\n");
  } else {
    // The same parse runs with a sink that drops its output, so only the returned counts are used.
    const kestrel::PlaylistCounts parsed = kestrel::parsePlaylist(input, catalogue->undefinedGroup(), [](auto) {});
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - started;
    // "bytes" is the size after UTF-8 repair, which can differ from the file's size.
    std::printf("groups: %zu\nchannels: %zu\naddresses: %zu\nbytes: %zu\nparse time: %.1f ms\n", parsed.groups,
                parsed.channels, parsed.addresses, input.size(), elapsed.count());
  }
  return 0;
}
