#pragma once
// The names of the game's sound effects in content/sounds/sounds.json. Every event that makes a
// sound plays one of these with Engine::Audio::PlayEffect; the content must hold all of them.
#include <array>
#include <string_view>

namespace Pellwick::Sounds {

inline constexpr std::string_view CollectableTaken = "CollectableTaken";
inline constexpr std::string_view HeadGrow = "HeadGrow";
inline constexpr std::string_view HeadShrink = "HeadShrink";
inline constexpr std::string_view DoorPassed = "DoorPassed";
inline constexpr std::string_view DoorBlocked = "DoorBlocked";
inline constexpr std::string_view SawCut = "SawCut";
inline constexpr std::string_view RightAnswer = "RightAnswer";
inline constexpr std::string_view WrongAnswer = "WrongAnswer";
inline constexpr std::string_view Jump = "Jump";
inline constexpr std::string_view Win = "Win";
inline constexpr std::string_view Lose = "Lose";
inline constexpr std::string_view ButtonClick = "ButtonClick";
inline constexpr std::string_view SkinGranted = "SkinGranted";

inline constexpr std::array All = {CollectableTaken, HeadGrow, HeadShrink, DoorPassed, DoorBlocked, SawCut, RightAnswer,
                                   WrongAnswer, Jump, Win, Lose, ButtonClick, SkinGranted};

}  // namespace Pellwick::Sounds
