// What the shell says in a dead page's place, in the interface's language.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace numora {

inline constexpr std::string_view kPageStoppedTitle = "Lapa pārstāja darboties.";
inline constexpr std::string_view kLoadNowLabel = "Ielādēt tūlīt";

// When the page is loaded again, `left` from now: "Tā tiks ielādēta no jauna pēc 1 min 30 s."
std::string reload_notice(std::chrono::seconds left);

}  // namespace numora
