// The packer: builds game.ios from the sources under data/.
//   pack DATA_DIR OUTPUT_FILE
#include <cstdio>
#include <fstream>
#include <string>

#include "runner/datafile/datafile.h"
#include "tools/content/packer.h"

// The packed game is written to OUTPUT_FILE.tmp and renamed over the output only after the whole
// write succeeded. Every error exits with 2.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: pack DATA_DIR OUTPUT_FILE\n", stderr);
        return 2;
    }
    try {
        content::PackReport report;
        const runner::GameData game = content::packGame(argv[1], &report);
        const std::vector<std::uint8_t> bytes = runner::writeDataFile(game);
        const std::string tmp = std::string(argv[2]) + ".tmp";
        {
            std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
            if (!out) throw std::runtime_error("cannot write " + tmp);
        }
        if (std::rename(tmp.c_str(), argv[2]) != 0)
            throw std::runtime_error("cannot write " + std::string(argv[2]));
        // rooms and placeholderLevels are filled in by packGame through the report pointer.
        std::printf("pack: %s, %zu bytes, %d rooms (%d levels not designed yet)\n", argv[2],
                    bytes.size(), report.rooms, report.placeholderLevels);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pack: %s\n", e.what());
        return 2;
    }
}
