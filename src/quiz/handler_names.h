// The names the quiz's handlers are attached under, and the per-question
// object names, all in the game's own words.
#pragma once

#include <string>
#include <string_view>

#include "content/question_record.h"
#include "platform/interfaces/handler_id.h"

namespace kuis::handler_names {

inline const HandlerId kMulaitekan = "mulaitekan";
inline const HandlerId kLepas = "lepas";
inline const HandlerId kKemenuakhir = "kemenuakhir";

// A per-question name: the stem followed by the question's label, as
// "tarik12a", "kewaktutimer12a", "btn_menu12a".
inline std::string perQuestion(std::string_view stem, const QuestionRecord& question) {
  return std::string(stem) + question.label;
}

}  // namespace kuis::handler_names
