/*
 * Converts a list of whole numbers to and from one string of the preference store. Add changes the
 * list in memory and then has Save rewrite the whole string, while Restore splits the stored text
 * and keeps the pieces ParseInt accepts.
 */
#include "core/progress/CollectionState.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>

#include "core/progress/Progress.h"
#include "platform/engine/Log.h"
#include "platform/prefs/Preferences.h"

namespace Pellwick {

namespace {
// std::isspace is undefined for negative values other than EOF, which a plain char may hold, hence
// the cast.
bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

/// A 32-bit integer with an optional sign and white space around it, as the stored text allows.
bool ParseInt(std::string_view piece, std::int32_t& out) {
    while (!piece.empty() && IsSpace(piece.front())) piece.remove_prefix(1);
    while (!piece.empty() && IsSpace(piece.back())) piece.remove_suffix(1);
    // std::from_chars accepts a minus but no plus, so the plus is removed by hand: "+5" gives 5.
    if (!piece.empty() && piece.front() == '+') {
        piece.remove_prefix(1);
        if (!piece.empty() && piece.front() == '-') return false;  // one sign at most
    }
    if (piece.empty()) return false;
    const char* end = piece.data() + piece.size();
    const auto [last, error] = std::from_chars(piece.data(), end, out);
    // Parsing must reach the end of the piece, so "12x" is refused; a number beyond 32 bits fails
    // through the error code.
    return error == std::errc() && last == end;
}
}  // namespace

void CollectionState::Save() const {
    std::string text;
    for (std::int32_t skin : ReceivedSkins) {
        text += std::to_string(skin);
        text += ';';
    }
    if (Engine::Preferences* store = Progress::Store()) {
        store->SetString(Key, text);
    } else {
        Engine::Log::Error("Progress: no preference store, " + Key + " is not saved");
    }
}

void CollectionState::Restore() {
    ReceivedSkins.clear();
    const Engine::Preferences* store = Progress::Store();
    // Without a store the list becomes [0]. The string stays a local because the views below point
    // into it.
    const std::string text = store ? store->GetString(Key, "0") : std::string("0");
    std::string_view rest(text);
    while (!rest.empty()) {
        const std::size_t cut = rest.find(';');
        const std::string_view piece = rest.substr(0, cut);
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
        std::int32_t value = 0;
        if (!piece.empty() && ParseInt(piece, value)) ReceivedSkins.push_back(value);
    }
}

void CollectionState::Add(std::int32_t index) {
    if (Contains(index)) return;
    ReceivedSkins.push_back(index);
    Save();
}

bool CollectionState::Contains(std::int32_t index) const {
    return std::find(ReceivedSkins.begin(), ReceivedSkins.end(), index) != ReceivedSkins.end();
}

}  // namespace Pellwick
