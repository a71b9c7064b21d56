// SPDX-License-Identifier: MIT
#include "veltra/Source/Extensions/QKNSString_URLs.h"

#include "veltra/Source/Extensions/testing/made_up_texts.h"
#include "veltra/base/testing/in_force.h"
#include "veltra/base/testing/prelude.h"
#include "veltra/platform/none/no_text_services.h"

#include <regex>

namespace veltra {
namespace {

#ifdef VELTRA_ICU
constexpr bool kHasIcu = true;
#else
constexpr bool kHasIcu = false;
#endif
#ifdef VELTRA_XML
constexpr bool kHasXml = true;
#else
constexpr bool kHasXml = false;
#endif

// Of made-up texts those look valid that a slow judge accepts, more than `least` of them.
void expectJudged(std::span<const std::string_view> pieces, const std::regex& judge, int least,
                  bool (*looksValid)(std::string_view) noexcept, bool isBuilt) {
    testing::MadeUpTexts texts(pieces);
    int accepted = 0;
    for (int count = 0; count < 100'000; ++count) {
        const std::string text = texts.next(8);
        const bool isOne = !text.empty() && std::regex_match(text, judge);
        ASSERT_EQ(looksValid(text), isOne && isBuilt) << text;
        accepted += isOne ? 1 : 0;
    }
    EXPECT_GT(accepted, least);
}

TEST(EmailAddress, IsWhatASlowJudgeTakesForOne) {
    constexpr std::string_view kPieces[] = {"a",   "Z9",   ".",      "-_", "@",  "@x",      "@x",
                                            ".de", ".com", "museum", ".a", "\n", "\xC3\xA9"};
    const std::regex judge("[A-Za-z0-9._-]+@[A-Za-z0-9.-]+[.][A-Za-z0-9.-]{2,4}");
    expectJudged(kPieces, judge, 1000, stringLooksLikeValidEmailAddress, kHasIcu);
}

// Without a limit on its steps this takes longer than any test may.
TEST(EmailAddress, OfAHostileTextIsRefusedAndALongOneAccepted) {
    std::string dots = "a@";
    for (int count = 0; count < 500; ++count)
        dots += "a.";
    EXPECT_FALSE(stringLooksLikeValidEmailAddress(dots + "!"));
    EXPECT_FALSE(stringLooksLikeValidEmailAddress(dots + "museum"));
    EXPECT_FALSE(stringLooksLikeValidEmailAddress(dots + std::string(1, '\0') + "de"));
    EXPECT_EQ(stringLooksLikeValidEmailAddress(std::string(1'000'000, 'a') + "@" +
                                               std::string(1'000'000, 'b') + ".de"),
              kHasIcu);
}

// RFC 3986, with two habits of the library: no empty port, brackets in fragments.
std::regex uriPattern() {
    const std::string plain = "[A-Za-z0-9._~!$&'()*+,;=-]|%[0-9A-Fa-f]{2}";
    const std::string any = "(?:[:@]|" + plain + ")", segments = "(?:/" + any + "*)*";
    const std::string authority =
        "//(?:(?:" + plain + "|:)*@)?(?:\\[::1\\]|(?:" + plain + ")*)(?::[0-9]+)?";
    const std::string rooted = authority + segments + "|/(?:" + any + "+" + segments + ")?";
    return std::regex("(?:[A-Za-z][A-Za-z0-9+.-]*:(?:" + rooted + "|" + any + "+" + segments +
                      "|)|" + rooted + "|(?:@|" + plain + ")+" + segments + "|)(?:\\?(?:[/?]|" +
                      any + ")*)?(?:#(?:[\\]\\[/?]|" + any + ")*)?");
}

TEST(Uri, IsWhatASlowJudgeTakesForOne) {
    constexpr std::string_view kPieces[] = {
        "a",     "Z",     "1",       ".",   "-", "~",   "+",        ":",    ":",
        "/",     "/",     "//",      "?",   "#", "%41", "%",        "@",    "]",
        "[::1]", "http:", "http://", ":80", " ", "\"",  "\xC3\xA9", "\x7F", "$"};
    expectJudged(kPieces, uriPattern(), 10000, stringLooksLikeValidURI, kHasXml);
    EXPECT_FALSE(stringLooksLikeValidURI(std::string_view("a\0b", 3)));
}

TEST(Punycode, IsThePublishedOneOfTheHostAlone) {
    if (!kHasIcu) GTEST_SKIP() << "built without ICU";
    constexpr const char* kPairs[][2] = {
        {"http://b\u00FCcher.example", "http://xn--bcher-kva.example"},
        {"http://u\u00FC:p\u00FC@B\u00DCCHER.example:80/\u00FC?\u00FC#\u00FC",
         "http://u\u00FC:p\u00FC@xn--bcher-kva.example:80/\u00FC?\u00FC#\u00FC"},
        {"x://fa\u00DF.de", "x://fass.de"},
        {"x://\uFB01x.de:", "x://fix.de:"},
        {"x://\u03C2.gr/", "x://xn--4xa.gr/"},
        {"x://\u00FC:80", "x://xn--tda:80"},
        {"x://\u65E5\u672C\u8A9E\u3002jp", "x://xn--wgv71a119e.jp"},
        {"x://\u00FC.\u00FC.\u00FC.\u00FC.\u00FC.\u00FC",
         "x://xn--tda.xn--tda.xn--tda.xn--tda.xn--tda.xn--tda"},
        {"x://\uFF21\uFF22\uFF23.com", "x://abc.com"}};
    for (const auto& [url, converted] : kPairs)
        EXPECT_EQ(stringByConvertingToPunycode(url), converted);
    for (const char* const same :
         {"", "b\u00FCcher.example", "x/y://b\u00FCcher", "x://EXAMPLE.Com", "x://a..\u00FC",
          "x://1\u05D0.com", "x://\U0001F600.com", "x://[::\u00FC]", "x://\xFC.de",
          "x://xn--\u00FC.de", "x:///\u00FC", "x://\u00AD/"})
        EXPECT_EQ(stringByConvertingToPunycode(same), same);
    std::string converted;
    for (std::string url = "x://\u00FC"; stringByConvertingToPunycode(url) != url; url += 'a')
        converted = stringByConvertingToPunycode(url);
    EXPECT_EQ(converted.size(), 4U + 63U) << converted;
    const testing::InForce<NoTextServices> without;
    EXPECT_EQ(stringByConvertingToPunycode("x://\u00FC.gr"), "x://\u00FC.gr");
    EXPECT_FALSE(stringLooksLikeValidEmailAddress("me@x.com"));
}

TEST(UrlScheme, IsPrependedOnceAndEscapingKeepsWhatIsEscaped) {
    constexpr const char* kCases[][3] = {
        {"", "", ""},
        {"example.com", "http://example.com", "http://example.com"},
        {"mailto:", "mailto:", "mailto:"},
        {"mailto:x y", "mailto:x y", "mailto:x%20y"},
        {"mailto:://a://b", "mailto:://a://b", "mailto:://a://b"},
        {"a://b://c://", "a://bc", "a://bc"},
        {"a://b:://// ", "a://b:// ", "a://b://%20"},  // one pass
        {"a:b%20%", "a:b%20%", "a:b%20%25"},
        {"a:%%41%4%zz%4", "a:%%41%4%zz%4", "a:%25%41%254%25zz%254"},
        {"a:%4\u00E9#[\xFF]", "a:%4\u00E9#[\xFF]", "a:%254%C3%A9#%5B%FF%5D"},
        {"a:-_.!~*'();/?:@&=+$,#\"<>\\^`{|}", "a:-_.!~*'();/?:@&=+$,#\"<>\\^`{|}",
         "a:-_.!~*'();/?:@&=+$,#%22%3C%3E%5C%5E%60%7B%7C%7D"}};
    for (const auto& [text, completed, escaped] : kCases) {
        EXPECT_EQ(stringByPrependingURLScheme(text), completed);
        EXPECT_EQ(stringByConvertingToRFC2396(text), escaped);
    }
    EXPECT_TRUE(stringByPrependingURLScheme("me@x.com") == "mailto:me@x.com" || !kHasIcu);
    constexpr std::string_view kPieces[] = {"a", "/", "%",        "%4",   "41",     "#",
                                            "?", " ", "\xC3\xA9", "\xFF", "x@y.de", "["};
    testing::MadeUpTexts texts(kPieces);
    for (int count = 0; count < 2000; ++count) {
        const std::string once = stringByConvertingToRFC2396(texts.next(8));
        ASSERT_EQ(stringByConvertingToRFC2396(once), once);
    }
}

}  // namespace
}  // namespace veltra
