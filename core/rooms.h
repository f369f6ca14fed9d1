// The rooms the game's code names by number, and the worlds' names: the boot room, the menu, the
// level rooms (twenty a world, in play order) and the world-complete room. The code, the packer's
// level previews and the level tools share these.
#pragma once

namespace game {

inline constexpr int kBootRoom = 0;
inline constexpr int kMenuRoom = 2;
inline constexpr int kWorldCount = 8;
inline constexpr int kLevelsPerWorld = 20;
inline constexpr int kFirstLevelRoom = 3;
inline constexpr int kLevelRooms = kWorldCount * kLevelsPerWorld;
inline constexpr int kLastLevelRoom = kFirstLevelRoom + kLevelRooms - 1;
inline constexpr int kWorldCompleteRoom = 166;

inline constexpr const char* kWorldNames[kWorldCount] = {
    "the purple world", "the green world", "the blue world",    "the orange world",
    "the pink world",   "the red world",   "the emerald world", "the night world"};
// Each world by its colour alone: the tools' headings and the palette's per-world colours.
inline constexpr const char* kWorldShortNames[kWorldCount] = {
    "purple", "green", "blue", "orange", "pink", "red", "emerald", "night"};

inline constexpr bool isLevelRoom(int room) {
    return room >= kFirstLevelRoom && room <= kLastLevelRoom;
}
// World and level (both from 0) of a level room.
inline constexpr int worldOf(int room) {
    return (room - kFirstLevelRoom) / kLevelsPerWorld;
}
inline constexpr int levelOf(int room) {
    return (room - kFirstLevelRoom) % kLevelsPerWorld;
}

}  // namespace game
