// The data file game.ios: a header, a table of contents and checksummed chunks.
//
//   header   magic "TRVLDAT\x1a", version, chunk count, file size, CRC-32 of the table
//   table    per chunk: tag (4 characters), offset, size, CRC-32 of the chunk's bytes
//   chunks   GENL (name, game speed, room order, global scripts), CODE (code names), OBJT,
//            ROOM (deflated), SPRT, TSET, FONT, SOND
//
// All numbers little-endian. docs/formats/data-file.md describes every chunk.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runner/datafile/bytes.h"
#include "runner/datafile/gamedata.h"

namespace runner {

inline constexpr std::uint32_t kDataFileVersion = 3;

std::vector<std::uint8_t> writeDataFile(const GameData& data);

// Throws DataFileError naming what is wrong: not a data file, another version, truncated,
// a checksum that does not match, or contents that do not hold together.
// With an `owner`, compressed sounds stay views into `bytes` and keep the owner alive; without,
// they are copied.
GameData readDataFile(const std::uint8_t* bytes, std::size_t size,
                      const std::shared_ptr<const void>& owner = {});
// Maps the file (a regular file of at most kMaxDataFileBytes, else a DataFileError); its
// compressed sounds are read from the mapping while they play. Messages name the file by its
// path.
GameData loadDataFile(const std::string& path);
inline constexpr std::uint64_t kMaxDataFileBytes = 512ull * 1024 * 1024;
// A message about "game.ios" (the name the readers give the data file), about `path` instead.
std::string aboutDataFile(const std::string& path, const std::string& message);

}  // namespace runner
