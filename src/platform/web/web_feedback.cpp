/*
 * Passes vibration pulses and screen descriptions straight to the page, dropping pulses of zero or
 * less.
 */
#include "platform/web/web_feedback.h"

#include "platform/web/web_host.h"

namespace kuis {

void WebHaptics::pulse(int ms) {
  if (ms > 0) kuis_host_vibrate(ms);
}

void WebScreenDescription::describe(std::string_view text) {
  kuis_host_describe(text.data(), static_cast<int>(text.size()));
}

}  // namespace kuis
