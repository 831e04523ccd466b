// Runs work that might block for good on a FIFO, without hanging the test.
#pragma once

#include <filesystem>
#include <functional>

namespace kuis::testing {

// Runs work on a thread of its own and waits for it up to ten seconds. Past
// that it frees the work by opening and closing both ends of the FIFO at
// fifo, again and again until the work ends, and gives false; true when the
// work ended in time.
bool finishesWithin10s(const std::function<void()>& work, const std::filesystem::path& fifo);

}  // namespace kuis::testing
