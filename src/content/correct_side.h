// Which target answers a question rightly.
#pragma once

namespace kuis {

// Yes: a hit on mc_yes is right and a hit on mc_no wrong; No: the reverse.
enum class CorrectSide { Yes, No };

}  // namespace kuis
