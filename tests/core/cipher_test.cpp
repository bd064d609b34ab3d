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
