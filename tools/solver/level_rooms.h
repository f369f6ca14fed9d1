// The level rooms: rooms 3-162 in play order, 20 to a world.
#pragma once

namespace solver {

inline constexpr int kFirstLevelRoom = 3;
inline constexpr int kLevelRooms = 160;
inline constexpr int kLevelsPerWorld = 20;

inline bool isLevelRoom(int room) {
    return room >= kFirstLevelRoom && room < kFirstLevelRoom + kLevelRooms;
}
// World and level number of a level room.
inline int worldOf(int room) {
    return (room - kFirstLevelRoom) / kLevelsPerWorld;
}
inline int levelOf(int room) {
    return (room - kFirstLevelRoom) % kLevelsPerWorld;
}

}  // namespace solver
