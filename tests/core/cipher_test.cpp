#include "tool/cipher.h"

#include <gtest/gtest.h>

#include "../support/default_settings.h"

namespace kestrel {
namespace {

TEST(Md5Encode, HashesUtf8BytesAsLowercaseHex) {
  struct Case {
    const char *text;
    const char *hex;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"cachedCheck", "1458a837a496a88c43a30bd7ab794c15"},
      {"cachedTvState", "37b99fd4ed2a7234b8a4793d8f99f2d8"},
      {"频道", "1c64c95d7dda15d8bbe5990e1dbbe0c3"},
  };
  for (const Case &c : cases) EXPECT_EQ(md5Encode(c.text), c.hex) << c.text;
}

TEST(AesCipher, EnciphersLikeOpensslWithTheBuildKey) {
  KESTREL_REQUIRE_DEFAULT_KEY();
  struct Case {
    const char *plain;
    const char *cipher;
  } cases[] = {
      {"", "Gf7BrCDHcIdMIrjJDCiPGA=="},  // one block of padding: 24 characters
      {"直播 hello", "NgjcOLKRUawsef2szCIZTA=="},
      {"exactly16bytes!!", "HMSb9ahPrct+8bLfRM0J35P75yWxeW95avQ8z4SSsnE="},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(aesEncode(c.plain), c.cipher) << c.plain;
    EXPECT_EQ(aesDecode(c.cipher), c.plain) << c.cipher;
  }
}

TEST(AesCipher, RoundTripsAnyText) {
  std::string big;
  for (int i = 0; i < 100000; ++i) big += "频道 " + std::to_string(i) + ",http://x/\n";
  for (const std::string &text : {std::string(), std::string("a"), std::string(15, 'x'), std::string(16, 'y'),
                                  std::string("中文 English \t\r\n\"quoted\""), big}) {
    const std::string cipher = aesEncode(text);
    EXPECT_EQ(cipher.size() % 4, 0u);
    EXPECT_EQ(aesDecode(cipher), text);
  }
}

TEST(AesCipher, DecodeGivesEmptyTextOnAnyFailure) {
  KESTREL_REQUIRE_DEFAULT_KEY();
  const char *bad[] = {
      "not base64!",
      "Gf7BrCDHcIdMIrjJDCiPGA==\n",  // a line break after valid Base64
      " Gf7BrCDHcIdMIrjJDCiPGA==",
      "Gf7BrCDHcIdMIrjJDCiPGA",    // padding left out
      "Gf7BrCDH=cIdMIrjJDCiPGA=",  // padding inside
      "Gf7BrCDHcIdMIrjJDCiPGA=",
      "AAAAAAAAAAAAAA==",          // 10 bytes: not a whole block
      "AAAAAAAAAAAAAAAAAAAAAA==",  // a whole block with bad padding
      "HMSb9ahPrct+8bLfRM0J35P75yWxeW95avQ8z4SSsnE",
      "",
  };
  for (const char *text : bad) {
    EXPECT_EQ(aesDecodeChecked(text), std::nullopt) << text;
    EXPECT_EQ(aesDecode(text), "") << text;
  }
}

// The playlist-like text of the vectors below: the first `size` bytes of "channel 0,http://h/0\n",
// "channel 1,http://h/1\n", ... one after another.
std::string vectorText(size_t size) {
  std::string text;
  for (int i = 0; text.size() < size; ++i)
    text += "channel " + std::to_string(i) + ",http://h/" + std::to_string(i) + "\n";
  text.resize(size);
  return text;
}

TEST(AesCipher, MatchesOpensslAcrossPieces) {
  KESTREL_REQUIRE_DEFAULT_KEY();
  // MD5 of the Base64 that `openssl enc -aes-128-cbc -K <key> -iv <iv> | base64 -w0` gives for
  // vectorText(size). Long texts are enciphered in 48 KiB pieces: the sizes straddle them, so a
  // chaining value lost between pieces changes the result.
  struct Case {
    size_t size;
    const char *cipherMd5;
  } cases[] = {
      {0, "62db75af2eb0f90d0599363faf0761d3"},  {1, "1411ee2a178274f640e6075d0e821c9e"},
      {15, "9beb595eb04e03a77009810b65433b93"}, {16, "619e378d49fcfd1aec017ac729534ba3"},
      {17, "2a2a2d1c3bd00191a18661bb5ea4bd8b"},
  };
  for (const Case &c : cases) {
    const std::string text = vectorText(c.size);
    const std::string cipher = aesEncode(text);
    EXPECT_EQ(md5Encode(cipher), c.cipherMd5) << c.size;
    EXPECT_EQ(aesDecodeChecked(cipher), text) << c.size;
  }
}

TEST(AesCipher, RejectsAWrongPaddingByteInAnyPosition) {
  KESTREL_REQUIRE_DEFAULT_KEY();
  // "0123456789abcdef" and a second block whose padding is wrong as named, enciphered with
  // `openssl enc -aes-128-cbc -nopad`.
  const std::pair<const char *, const char *> cases[] = {
      {"pad 4, byte 12 wrong", "8ljvOvyUEeVMD7/anCmfCizgFL66baoahw3kApkJlTk="},
      {"pad 4, byte 13 wrong", "8ljvOvyUEeVMD7/anCmfCkSXZPnaqILq51cShazCeNQ="},
      {"pad 4, byte 14 wrong", "8ljvOvyUEeVMD7/anCmfCtHTCu0OIcRYrmCaGOFCbBE="},
      {"pad 4, byte 15 wrong", "8ljvOvyUEeVMD7/anCmfCtW+Jr8tmDRfV8MGhd7Bkdc="},
      {"pad 16, byte 0 wrong", "8ljvOvyUEeVMD7/anCmfCukAfvSVigkrCmk72wP5bDc="},
      {"pad 16, byte 1 wrong", "8ljvOvyUEeVMD7/anCmfCoIJiK6P6FyIUsk98/aw0Ec="},
      {"pad 16, byte 2 wrong", "8ljvOvyUEeVMD7/anCmfCvniYC8p7kuO7z+qMtgfz/g="},
      {"pad 16, byte 3 wrong", "8ljvOvyUEeVMD7/anCmfCrHNg22J2QUb0coOU6SajZM="},
      {"pad 16, byte 4 wrong", "8ljvOvyUEeVMD7/anCmfCo4lXO2jZK88ottt60K+qH8="},
      {"pad 16, byte 5 wrong", "8ljvOvyUEeVMD7/anCmfCgwO9Cac7fERz1eFY5qXvw4="},
      {"pad 16, byte 6 wrong", "8ljvOvyUEeVMD7/anCmfCiKw0ATgcJyy6ItcnOch+dY="},
      {"pad 16, byte 7 wrong", "8ljvOvyUEeVMD7/anCmfCv13y1UkQwRwumVHUcTHebc="},
      {"pad 16, byte 8 wrong", "8ljvOvyUEeVMD7/anCmfCregUPxYUBMIRrO/JgegvN4="},
      {"pad 16, byte 9 wrong", "8ljvOvyUEeVMD7/anCmfCvIIWb5+Z08b7hSpt6YLljE="},
      {"pad 16, byte 10 wrong", "8ljvOvyUEeVMD7/anCmfClKvPU3XslB7eE8aDa+wQvs="},
      {"pad 16, byte 11 wrong", "8ljvOvyUEeVMD7/anCmfClu2jXfcOsNhN7/KzG2GbvI="},
      {"pad 16, byte 12 wrong", "8ljvOvyUEeVMD7/anCmfCj9uk5YqDXSgPo8/L5XgpDw="},
      {"pad 16, byte 13 wrong", "8ljvOvyUEeVMD7/anCmfCgaHkG3DXy1fkqFlHqx6s/o="},
      {"pad 16, byte 14 wrong", "8ljvOvyUEeVMD7/anCmfCoGQJgmZtJRSgL+97Oj5PVY="},
      {"pad 16, byte 15 wrong", "8ljvOvyUEeVMD7/anCmfCuAUTsWen2S1WBZQ5BizlI0="},
      {"pad 17", "8ljvOvyUEeVMD7/anCmfCs2WYZvRbM7cvLr4rGWYOgo="},
      {"pad 0", "8ljvOvyUEeVMD7/anCmfCj8yFOBLi5d7ZcD3TEiX198="},
  };
  for (const auto &[name, cipher] : cases) EXPECT_EQ(aesDecodeChecked(cipher), std::nullopt) << name;
  // The same with the padding right.
  EXPECT_EQ(aesDecodeChecked("8ljvOvyUEeVMD7/anCmfCmdVi2UMQzNPR+zTerkLzT8="), "0123456789abcdefabcdefghijkl");
}

TEST(AesCipher, DecodeReplacesMalformedUtf8) {
  KESTREL_REQUIRE_DEFAULT_KEY();
  // Made with: printf '\xffA\xe4\xbd' | openssl enc -aes-128-cbc ... -base64 -A
  EXPECT_EQ(aesDecode("aJYNSwEckXCW+CcFH18k1A=="),
            "\xEF\xBF\xBD"
            "A"
            "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace kestrel
