// SPDX-License-Identifier: MIT
#include "veltra/Source/Extensions/QKNSString_URLs.h"

#include "veltra/Source/Extensions/testing/made_up_texts.h"

#include <algorithm>

#include <gtest/gtest.h>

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

constexpr std::string_view kLetters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

bool isAllOf(std::string_view text, std::string_view others) {
    return std::all_of(text.begin(), text.end(), [others](char c) {
        return kLetters.find(c) != kLetters.npos || others.find(c) != others.npos;
    });
}

// The pattern without its going back: a dot stands before the last two to four characters.
bool isEmailAddress(std::string_view text) {
    const std::size_t at = text.find('@');
    if (at == 0 || at == text.npos || !isAllOf(text.substr(0, at), "._-")) return false;
    const std::string_view domain = text.substr(at + 1);
    if (!isAllOf(domain, ".-")) return false;
    for (const std::size_t fromEnd : {3U, 4U, 5U})
        if (domain.size() > fromEnd && domain[domain.size() - fromEnd] == '.') return true;
    return false;
}

TEST(EmailAddress, IsWhatALinearJudgeTakesForOne) {
    constexpr std::string_view kPieces[] = {"a",   "Z9",   ".",      "-_", "@",  "@x",      "@x",
                                            ".de", ".com", "museum", ".a", "\n", "\xC3\xA9"};
    testing::MadeUpTexts texts(kPieces);
    int accepted = 0;
    for (int count = 0; count < 100'000; ++count) {
        const std::string text = texts.next(8);
        const bool isOne = isEmailAddress(text);
        ASSERT_EQ(stringLooksLikeValidEmailAddress(text), isOne && kHasIcu) << text;
        accepted += isOne ? 1 : 0;
    }
    EXPECT_GT(accepted, 1000);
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

bool isEachAllowed(std::string_view text, std::string_view others) {
    for (std::size_t at = text.find('%'); at != text.npos; at = text.find('%', at + 1)) {
        const std::string_view digits = text.substr(at + 1, 2);
        if (digits.size() < 2 || digits.find_first_not_of("0123456789abcdefABCDEF") != text.npos)
            return false;
    }
    return isAllOf(text, std::string("%-._~!$&'()*+,;=").append(others));
}

bool isAuthority(std::string_view text) {
    const std::size_t at = text.find('@');
    if (at != text.npos) {
        if (!isEachAllowed(text.substr(0, at), ":")) return false;
        text.remove_prefix(at + 1);
    }
    const std::size_t bracket = text.starts_with('[') ? text.find(']') : 0;
    if (bracket == text.npos) return false;
    const std::size_t colon = text.find(':', bracket);
    if (bracket > 0 && bracket + 1 != std::min(colon, text.size())) return false;
    if (bracket == 0 && !isEachAllowed(text.substr(0, colon), "")) return false;
    return colon == text.npos || (colon + 1 < text.size() &&
                                  text.find_first_not_of("0123456789", colon + 1) == text.npos);
}

// RFC 3986, with two habits of the library: no empty port, brackets in fragments.
bool isUri(std::string_view text) {
    const std::size_t hash = text.find('#');
    if (hash != text.npos && !isEachAllowed(text.substr(hash + 1), ":@/?[]")) return false;
    text = text.substr(0, hash);
    const std::size_t query = text.find('?');
    if (query != text.npos && !isEachAllowed(text.substr(query + 1), ":@/?")) return false;
    text = text.substr(0, query);
    const std::size_t colon = text.find_first_of(":/");
    if (colon != text.npos && text[colon] == ':') {
        const std::string_view scheme = text.substr(0, colon);
        if (scheme.empty() || !isAllOf(scheme, "+-.") || kLetters.find(scheme[0]) >= 52)
            return false;
        text.remove_prefix(colon + 1);
    }
    if (text.starts_with("//")) {
        const std::size_t path = text.find('/', 2);
        if (!isAuthority(text.substr(2, path == text.npos ? path : path - 2))) return false;
        text = path == text.npos ? "" : text.substr(path);
    }
    return isEachAllowed(text, ":@/");
}

TEST(Uri, IsWhatARecursiveJudgeTakesForOne) {
    constexpr std::string_view kPieces[] = {
        "a",     "Z",     "1",       ".",   "-", "~",   "+",        ":",    ":",
        "/",     "/",     "//",      "?",   "#", "%41", "%",        "@",    "]",
        "[::1]", "http:", "http://", ":80", " ", "\"",  "\xC3\xA9", "\x7F", "$"};
    testing::MadeUpTexts texts(kPieces);
    int accepted = 0;
    for (int count = 0; count < 100'000; ++count) {
        const std::string text = texts.next(8);
        const bool isOne = !text.empty() && isUri(text);
        ASSERT_EQ(stringLooksLikeValidURI(text), isOne && kHasXml) << text;
        accepted += isOne ? 1 : 0;
    }
    EXPECT_GT(accepted, 10'000);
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
        {"x://\u65E5\u672C\u8A9E\u3002jp", "x://xn--wgv71a119e.jp"},
        {"x://\uFF21\uFF22\uFF23.com", "x://abc.com"},
    };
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
}

TEST(UrlScheme, IsPrependedOnceAndEscapingKeepsWhatIsEscaped) {
    struct Case {
        const char* text;
        const char* completed;
        const char* escaped;
        bool needsIcu = false;
    };
    constexpr Case kCases[] = {
        {"", "", ""},
        {"example.com", "http://example.com", "http://example.com"},
        {"me@example.com", "mailto:me@example.com", "mailto:me@example.com", true},
        {"mailto:", "mailto:", "mailto:"},
        {"mailto:x y", "mailto:x y", "mailto:x%20y"},
        {"mailto:://a://b", "mailto:://a://b", "mailto:://a://b"},
        {"a://b://c://", "a://bc", "a://bc"},
        {"a://b:://// ", "a://b:// ", "a://b://%20"},  // one pass
        {"a:b%20%", "a:b%20%", "a:b%20%25"},
        {"a:%%41%4%zz%4", "a:%%41%4%zz%4", "a:%25%41%254%25zz%254"},
        {"a:%4\u00E9#[\xFF]", "a:%4\u00E9#[\xFF]", "a:%254%C3%A9#%5B%FF%5D"},
        {"a:-_.!~*'();/?:@&=+$,#\"<>\\^`{|}", "a:-_.!~*'();/?:@&=+$,#\"<>\\^`{|}",
         "a:-_.!~*'();/?:@&=+$,#%22%3C%3E%5C%5E%60%7B%7C%7D"},
    };
    for (const Case& one : kCases) {
        if (one.needsIcu && !kHasIcu) continue;
        EXPECT_EQ(stringByPrependingURLScheme(one.text), one.completed);
        EXPECT_EQ(stringByConvertingToRFC2396(one.text), one.escaped);
    }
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
