// Runs the kestrel-playlist executable as a user would.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "../support/default_settings.h"
#include "../support/run_command.h"

namespace {

namespace fs = std::filesystem;

// The exit status of one run and every byte it wrote to stdout and stderr.
struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

// Each test gets its own directory under the system temporary directory, named with a random
// number. It is removed with everything in it afterwards, and every run's standard streams pass
// through files there.
class PlaylistToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kestrel-tool-" + std::to_string(std::random_device()()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // The name is copied byte for byte into a u8string, so the path is read as UTF-8 on every
  // platform rather than in the narrow system encoding. The binary stream writes the bytes without
  // line-end translation.
  fs::path write(const std::string &name, const std::string &bytes) {
    const fs::path path = dir / std::filesystem::path(std::u8string(name.begin(), name.end()));
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  std::string read(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Each call rewrites the stdin file, and the shell truncates the stdout and stderr files. The
  // texts returned therefore belong to this run only.
  ToolRun run(const std::string &arguments, const std::string &input = "") {
    write("stdin", input);
    // The arguments are pasted into the shell command unquoted, so a caller must quote any
    // argument that holds spaces, as the file-name test does.
    const std::string command = kestrel::test::programPath(KESTREL_PLAYLIST_TOOL) + " " + arguments + " <" +
                                (dir / "stdin").string() + " >" + (dir / "stdout").string() + " 2>" +
                                (dir / "stderr").string();
    const int status = kestrel::test::runShellCommand(command);
    return {status, read(dir / "stdout"), read(dir / "stderr")};
  }

  fs::path dir;
};

// File names reach the tool in UTF-8 on every system (Windows passes them in UTF-16).
TEST_F(PlaylistToolTest, ReadsFilesNamedInAnyScript) {
  const fs::path playlist = write("频道 Жук.m3u", "A,http://a\n");
  const std::u8string name = playlist.u8string();
  // The name holds a space, so it is wrapped in double quotes and passed as its UTF-8 bytes.
  const ToolRun parsed = run("parse \"" + std::string(name.begin(), name.end()) + "\"");
  EXPECT_EQ(parsed.status, 0) << parsed.err;
  EXPECT_EQ(parsed.out,
            "[{\"name\":\"Undefined Group\",\"channels\":[{\"name\":\"A\",\"group\":\"Undefined Group\",\"urls\":"
            "\"http://a\"}]}]\n");
}

// Windows opens the standard streams in text mode: line ends would gain a "\r" and input would end
// at the first ^Z.
TEST_F(PlaylistToolTest, StandardStreamsCarryBytesUnchanged) {
  // The input has a CRLF and a ^Z (0x1a) line before "B". B appearing in the output shows reading
  // did not stop at ^Z, and the output ending in "\n" alone shows no "\r" was added.
  const ToolRun parsed = run("parse -", "A,http://a\r\n\x1a\nB,http://b\n");
  EXPECT_EQ(parsed.status, 0);
  EXPECT_EQ(parsed.out,
            "[{\"name\":\"Undefined Group\",\"channels\":[{\"name\":\"A\",\"group\":\"Undefined Group\",\"urls\":"
            "\"http://a\"},{\"name\":\"B\",\"group\":\"Undefined Group\",\"urls\":\"http://b\"}]}]\n");
}

TEST_F(PlaylistToolTest, ParsePrintsTheStoredFormThenANewline) {
  const fs::path playlist =
      write("tv.m3u", "#EXTM3U\n#EXTINF:-1 group-title=\"G\",Chan (HD)\nhttp://e/x\nNo,http://plain\n");
  const ToolRun parsed = run("parse " + playlist.string());
  EXPECT_EQ(parsed.status, 0);
  EXPECT_EQ(parsed.out,
            "[{\"name\":\"G\",\"channels\":[{\"name\":\"Chan\",\"group\":\"G\",\"urls\":\"http://e/x\"}]}]\n");

  // Header fields, the channel number and the catch-up attributes show with the channel.
  const ToolRun detailed = run("parse -",
                               "#EXTINF:-1 tvg-chno=\"4\" catchup=\"shift\" catchup-days=\"3\",A\n"
                               "#EXTVLCOPT:http-user-agent=UA/1\nhttp://a|Referer=https://r/\n");
  EXPECT_EQ(detailed.out,
            "[{\"name\":\"Undefined Group\",\"channels\":[{\"name\":\"A\",\"group\":\"Undefined Group\",\"urls\":"
            "\"http://a\",\"headers\":[{\"User-Agent\":\"UA/1\",\"Referer\":\"https://r/\"}],\"attributes\":{"
            "\"tvg-chno\":\"4\",\"catchup\":\"shift\",\"catchup-days\":\"3\"}}]}]\n");

  // --lang zh changes only the name given to the default group.
  const ToolRun chinese = run("parse --lang zh -", "A,http://a\n");
  EXPECT_EQ(chinese.status, 0);
  EXPECT_EQ(chinese.out,
            "[{\"name\":\"未分组\",\"channels\":[{\"name\":\"A\",\"group\":\"未分组\",\"urls\":\"http://a\"}]}]\n");

  // A text with no channels is not an error. It prints an empty array.
  const ToolRun nothing = run("parse -", "no channels here\n");
  EXPECT_EQ(nothing.status, 0);
  EXPECT_EQ(nothing.out, "[]\n");

  // The invalid byte 0xFF becomes U+FFFD (EF BF BD) in the output instead of failing the run.
  const ToolRun malformed = run("parse -", "A\xFF,http://a\n");
  EXPECT_EQ(malformed.out,
            "[{\"name\":\"Undefined Group\",\"channels\":[{\"name\":\"A\xEF\xBF\xBD\",\"group\":\"Undefined "
            "Group\",\"urls\":\"http://a\"}]}]\n");
}

TEST_F(PlaylistToolTest, EncryptAndDecrypt) {
  KESTREL_REQUIRE_DEFAULT_KEY();
  // The output is the marker followed by the Base64 cipher text, with no line feed. It can be
  // written to a file and fed back to decrypt as it stands.
  const ToolRun encrypted = run("encrypt -", "News One,http://a/1\nNews Two,Sport,http://a/2\n");
  EXPECT_EQ(encrypted.status, 0);
  EXPECT_EQ(encrypted.out, "#tm3ut#,HPzeCkTRFTa7/L8GqCAtMlc6yhvVidAlHkmWAZDO6n9oWjLvRnb4Qyub9DA1LCYW");

  const fs::path file = write("secret.txt", encrypted.out);
  const ToolRun decrypted = run("decrypt " + file.string());
  EXPECT_EQ(decrypted.status, 0);
  EXPECT_EQ(decrypted.out, "News One,http://a/1\nNews Two,Sport,http://a/2\n");

  // stats also reads the enciphered file. There are two groups because the second line names the
  // group Sport.
  const ToolRun stats = run("stats " + file.string());
  EXPECT_EQ(stats.status, 0);
  EXPECT_NE(stats.out.find("groups: 2\nchannels: 2\naddresses: 2\n"), std::string::npos) << stats.out;

  // One line feed after the payload makes deciphering fail, which gives status 1, no stdout and a
  // message on stderr.
  const ToolRun spoiled = run("decrypt -", encrypted.out + "\n");
  EXPECT_EQ(spoiled.status, 1);
  EXPECT_EQ(spoiled.out, "");
  EXPECT_NE(spoiled.err, "");

  // Empty input still enciphers to one block of padding, and that block deciphers without error.
  const ToolRun empty = run("encrypt -", "");
  EXPECT_EQ(empty.out, "#tm3ut#,Gf7BrCDHcIdMIrjJDCiPGA==");
  EXPECT_EQ(run("decrypt -", empty.out).status, 0);
}

TEST_F(PlaylistToolTest, UsageErrorsAndUnreadableFilesExitWithTwo) {
  // Each of these is a usage error or an unreadable path, including --lang on encrypt, an extra
  // argument, a missing file and a directory given as a file. Each must exit with 2, print nothing
  // on stdout and exactly one line on stderr.
  for (const std::string &arguments :
       std::vector<std::string>{"", "parse", "frobnicate x", "parse --lang fr -", "encrypt --lang zh -", "parse a b",
                                "parse /no/such/file", "parse " + dir.string()}) {
    const ToolRun r = run(arguments);
    EXPECT_EQ(r.status, 2) << arguments;
    EXPECT_EQ(r.out, "") << arguments;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << arguments << ": " << r.err;
  }
  // --help is not an error. It exits with 0 and prints usage that names every command and --lang.
  const ToolRun help = run("--help");
  EXPECT_EQ(help.status, 0);
  for (const char *word : {"parse", "stats", "encrypt", "decrypt", "--lang"})
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
}

TEST_F(PlaylistToolTest, VersionIsAnsweredWhereverItStands) {
  KESTREL_REQUIRE_DEFAULT_VERSION();
  // --version is answered wherever it stands, even after other options and before a file name, and
  // nothing else is done.
  for (const char *arguments : {"--version", "parse --version", "stats --lang zh --version -"}) {
    const ToolRun version = run(arguments);
    EXPECT_EQ(version.status, 0) << arguments;
    EXPECT_EQ(version.out, "kestrel-playlist 1.30.1+1301\n") << arguments;
    EXPECT_EQ(version.err, "") << arguments;
  }
}

}  // namespace
