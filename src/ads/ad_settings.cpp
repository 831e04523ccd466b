/*
 * Supplies the two ad unit identifiers the app was built with and checks them, throwing
 * AdSettingsError at the first thing wrong. Checking goes from each identifier alone to the pair:
 * the length, then the characters from left to right, then prefix, publisher and whole value
 * compared between the two. Failures leave through one function that puts the setting, its build
 * variable and the quoted value in front of the reason. The later steps index and slice at fixed
 * offsets, so they rely on the length check having passed.
 */
#include "ads/ad_settings.h"

#include <cstddef>
#include <string_view>

#ifndef KUIS_BANNER_AD_UNIT
#error "KUIS_BANNER_AD_UNIT must be defined by the build"
#endif
#ifndef KUIS_INTERSTITIAL_AD_UNIT
#error "KUIS_INTERSTITIAL_AD_UNIT must be defined by the build"
#endif

namespace kuis {

namespace {

// The layout of an ad unit identifier: prefix, publisher, '/', unit.
constexpr std::size_t kPrefixLength = 11;
constexpr std::size_t kPublisherStart = kPrefixLength;
constexpr std::size_t kPublisherLength = 16;
constexpr std::size_t kSlash = kPublisherStart + kPublisherLength;
constexpr std::size_t kUnitStart = kSlash + 1;
constexpr std::size_t kUnitLength = 10;
constexpr std::size_t kIdentifierLength = kUnitStart + kUnitLength;
// Pins the sum 11 + 16 + 1 + 10, because checkForm's length message spells these numbers out as
// plain text. The prefix fills indexes 0 to 10, the publisher 11 to 26, the slash sits at 27 and
// the unit fills 28 to 37.
static_assert(kIdentifierLength == 38);

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isPrefixChar(char c) {
  return (c >= 'a' && c <= 'z') || isDigit(c) || c == '-';
}

// One identifier with the names it goes by, for messages.
struct NamedUnit {
  std::string_view setting;   // bannerAdUnit
  std::string_view variable;  // KUIS_BANNER_AD_UNIT
  std::string_view value;
};

std::string quoted(std::string_view text) {
  std::string out = "\"";
  out.append(text);
  out += '"';
  return out;
}

[[noreturn]] void fail(const NamedUnit& unit, const std::string& what) {
  std::string message(unit.setting);
  message += " (";
  message.append(unit.variable);
  message += ") ";
  message += quoted(unit.value);
  message += ": ";
  message += what;
  throw AdSettingsError(message);
}

// Positions in messages count from 1, as a person reads the text.
std::string position(std::size_t index) {
  return "character " + std::to_string(index + 1);
}

// Printable ASCII is shown in quotes and other characters by byte value, so a stray newline reads
// as byte 10. The cast keeps bytes above 127 from coming out negative where char is signed.
std::string describe(char c) {
  if (c >= 0x20 && c < 0x7f) return std::string("'") + c + "'";
  return "byte " + std::to_string(static_cast<unsigned char>(c));
}

// The range must lie within the value, as operator[] on a string_view checks no bounds. Stops at
// the first bad character: a letter at index 11, where the publisher starts, is reported as
// character 12.
void checkDigits(const NamedUnit& unit, std::size_t start, std::size_t length,
                 std::string_view part) {
  for (std::size_t i = start; i < start + length; ++i) {
    if (!isDigit(unit.value[i])) {
      fail(unit, std::string(part) + " must be " + std::to_string(length) + " digits, but " +
                     position(i) + " is " + describe(unit.value[i]));
    }
  }
}

void checkForm(const NamedUnit& unit) {
  const std::string_view v = unit.value;
  if (v.size() != kIdentifierLength) {
    fail(unit,
         "must be 38 characters (an 11-character prefix, a 16-digit publisher number, "
         "\"/\", a 10-digit unit number), not " +
             std::to_string(v.size()));
  }
  for (std::size_t i = 0; i < kPrefixLength; ++i) {
    if (!isPrefixChar(v[i])) {
      fail(unit, "the prefix " + quoted(v.substr(0, kPrefixLength)) +
                     " may hold only lower-case letters, digits and '-', but " + position(i) +
                     " is " + describe(v[i]));
    }
  }
  if (v[kPrefixLength - 1] != '-') {
    fail(unit, "the prefix " + quoted(v.substr(0, kPrefixLength)) + " must end in '-'");
  }
  checkDigits(unit, kPublisherStart, kPublisherLength, "the publisher number");
  if (v[kSlash] != '/') {
    fail(unit, "the publisher number must be followed by '/', but " + position(kSlash) + " is " +
                   describe(v[kSlash]));
  }
  checkDigits(unit, kUnitStart, kUnitLength, "the unit number");
}

}  // namespace

AdSettings buildAdSettings() {
  return AdSettings{KUIS_BANNER_AD_UNIT, KUIS_INTERSTITIAL_AD_UNIT};
}

void validateAdSettings(const AdSettings& settings) {
  const NamedUnit banner{"bannerAdUnit", "KUIS_BANNER_AD_UNIT", settings.bannerAdUnit};
  const NamedUnit interstitial{"interstitialAdUnit", "KUIS_INTERSTITIAL_AD_UNIT",
                               settings.interstitialAdUnit};
  // Both forms are checked before the values are compared, since substr throws std::out_of_range
  // when its start lies past the end of a short value.
  checkForm(banner);
  checkForm(interstitial);

  // Both units belong to one app, hence to one publisher of one network.
  const auto prefix = [](std::string_view v) { return v.substr(0, kPrefixLength); };
  const auto publisher = [](std::string_view v) {
    return v.substr(kPublisherStart, kPublisherLength);
  };
  if (prefix(interstitial.value) != prefix(banner.value)) {
    fail(interstitial, "the prefix " + quoted(prefix(interstitial.value)) +
                           " differs from bannerAdUnit's " + quoted(prefix(banner.value)));
  }
  if (publisher(interstitial.value) != publisher(banner.value)) {
    fail(interstitial, "the publisher number " + quoted(publisher(interstitial.value)) +
                           " differs from bannerAdUnit's " + quoted(publisher(banner.value)));
  }
  // Prefix, publisher and slash are known to match here, so equality means the same 10-digit unit
  // number.
  if (interstitial.value == banner.value) {
    fail(interstitial, "must name a unit of its own, not bannerAdUnit's");
  }
}

}  // namespace kuis
