// The two ad unit identifiers, supplied with the app's build configuration.
#pragma once

#include <stdexcept>
#include <string>

namespace kuis {

struct AdSettings {
  std::string bannerAdUnit;
  std::string interstitialAdUnit;
};

// A setting that is not a well-formed ad unit identifier.
class AdSettingsError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// The values this build was configured with (CMake: KUIS_BANNER_AD_UNIT,
// KUIS_INTERSTITIAL_AD_UNIT).
AdSettings buildAdSettings();

// Throws AdSettingsError naming the setting and what is wrong.
void validateAdSettings(const AdSettings& settings);

}  // namespace kuis
