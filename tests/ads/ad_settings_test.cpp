// The two ad unit settings: their form, their agreement, and the messages
// that name what is wrong.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ad_settings.h"

namespace kuis {
namespace {

// A well-formed pair: prefix "kuis-units-", publisher 1234567890123456.
const std::string kBanner = "kuis-units-1234567890123456/0000000001";
// Differs from kBanner in the last digit alone. Each has 38 characters: 11 of prefix, 16 of
// publisher number, the slash and 10 of unit number.
const std::string kInterstitial = "kuis-units-1234567890123456/0000000002";

// Checks the values this build was configured with, so a build given malformed ad units fails
// here.
TEST(AdSettingsTest, TheBuildsOwnSettingsAreValid) {
  EXPECT_NO_THROW(validateAdSettings(buildAdSettings()));
}

struct GoodCase {
  std::string banner, interstitial;
};

// The pairs go to the edges of the form: a prefix may hold digits and inner hyphens or be hyphens
// throughout, and numbers may be all nines or all zeros.
TEST(AdSettingsTest, AcceptsWellFormedPairs) {
  const std::vector<GoodCase> cases = {
      {kBanner, kInterstitial},
      {"abc-0123-z-9999999999999999/9999999999", "abc-0123-z-9999999999999999/0000000000"},
      {"-----------0000000000000000/0000000001", "-----------0000000000000000/0000000002"},
  };
  for (const auto& c : cases) {
    EXPECT_NO_THROW(validateAdSettings({c.banner, c.interstitial})) << c.banner;
  }
}

struct BadCase {
  std::string banner, interstitial;
  // Every one of these must appear in the message.
  std::vector<std::string> mentions;
};

// Positions in the messages count from 1 over the whole identifier: the 'x' is the 15th publisher
// digit, and 11 + 15 gives character 26. Cases past the length group keep 38 characters, so that
// the length check does not reject them first. A tab is reported by its byte value, 9.
TEST(AdSettingsTest, RejectsMalformedOrMismatchedIdentifiersNamingTheFault) {
  const std::vector<BadCase> cases = {
      // Length.
      {"", kInterstitial, {"bannerAdUnit", "KUIS_BANNER_AD_UNIT", "38 characters", "not 0"}},
      {kBanner + "1", kInterstitial, {"bannerAdUnit", "not 39"}},
      {kBanner, "kuis-units-1234567890123456/000000002", {"interstitialAdUnit", "not 37"}},
      // Prefix.
      {"Kuis-units-1234567890123456/0000000001",
       kInterstitial,
       {"bannerAdUnit", "prefix", "character 1 is 'K'"}},
      {"kuis_units-1234567890123456/0000000001", kInterstitial, {"prefix", "character 5 is '_'"}},
      {"kuis-unitsx1234567890123456/0000000001", kInterstitial, {"prefix", "must end in '-'"}},
      {kBanner,
       "kuis-units\t1234567890123456/0000000002",
       {"interstitialAdUnit", "prefix", "character 11 is byte 9"}},
      // Publisher number, slash, unit number.
      {"kuis-units-12345678901234x6/0000000001",
       kInterstitial,
       {"bannerAdUnit", "publisher number must be 16 digits", "character 26 is 'x'"}},
      {"kuis-units-1234567890123456-0000000001",
       kInterstitial,
       {"followed by '/'", "character 28 is '-'"}},
      {"kuis-units-123456789012345/60000000001",
       kInterstitial,
       {"publisher number", "character 27 is '/'"}},
      {kBanner,
       "kuis-units-1234567890123456/00000 0002",
       {"interstitialAdUnit", "unit number must be 10 digits", "character 34 is ' '"}},
      // The pair.
      {kBanner,
       "kuis-other-1234567890123456/0000000002",
       {"interstitialAdUnit", "KUIS_INTERSTITIAL_AD_UNIT", "prefix \"kuis-other-\"",
        "bannerAdUnit's \"kuis-units-\""}},
      {kBanner,
       "kuis-units-1234567890123457/0000000002",
       {"interstitialAdUnit", "publisher number \"1234567890123457\"", "differs"}},
      {kBanner, kBanner, {"interstitialAdUnit", "unit of its own"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.banner + " | " + c.interstitial);
    // Caught by hand instead of with EXPECT_THROW, because the text of the message is checked as
    // well.
    try {
      validateAdSettings({c.banner, c.interstitial});
      // Reached only when nothing was thrown. The failure is not fatal, so the remaining cases
      // still run.
      ADD_FAILURE() << "accepted";
    } catch (const AdSettingsError& error) {
      const std::string message = error.what();
      for (const auto& mention : c.mentions) {
        // Searches for fragments, which leaves the rest of the wording free to change.
        EXPECT_NE(message.find(mention), std::string::npos)
            << "\"" << mention << "\" missing from: " << message;
      }
    }
  }
}

}  // namespace
}  // namespace kuis
