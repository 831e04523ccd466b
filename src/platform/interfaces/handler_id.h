// Handlers are attached and detached by identity: a short name such as
// "tarik12a". Attaching a name that a source already holds for the same event
// adds nothing; detaching it removes it, also in the middle of a dispatch.
#pragma once

#include <string>

namespace kuis {

using HandlerId = std::string;

}  // namespace kuis
