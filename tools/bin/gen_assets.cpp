// Writes the header of asset numbers that the game's code names (sprites, tilesets, sounds and
// fonts) from the index files under data/, so the numbers cannot drift from the content.
//   gen_assets DATA_DIR OUTPUT_HEADER
// The header is rewritten only when its text changes.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Asset {
    int number;
    std::string name;
};

// Lines "<number> <name> ..." of an index; '#' lines are comments.
bool readIndex(const std::string& path, std::vector<Asset>& out, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        std::istringstream words(line);
        std::string first;
        if (!(words >> first) || first[0] == '#') continue;
        Asset a{};
        try {
            std::size_t used = 0;
            a.number = std::stoi(first, &used);
            if (used != first.size()) throw std::invalid_argument(first);
        } catch (const std::exception&) {
            error =
                path + ":" + std::to_string(lineNo) + ": expected a number, found '" + first + "'";
            return false;
        }
        if (!(words >> a.name)) {
            error = path + ":" + std::to_string(lineNo) + ": a number without a name";
            return false;
        }
        out.push_back(a);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: gen_assets DATA_DIR OUTPUT_HEADER\n", stderr);
        return 2;
    }
    const std::string data = argv[1];
    std::vector<Asset> sprites, tilesets, sounds;
    std::string error;
    if (!readIndex(data + "/sprites/INDEX", sprites, error) ||
        !readIndex(data + "/tilesets/INDEX", tilesets, error) ||
        !readIndex(data + "/sounds/index", sounds, error)) {
        std::fprintf(stderr, "gen_assets: %s\n", error.c_str());
        return 2;
    }
    std::ostringstream h;
    h << "// Asset numbers by name, made by tools/bin/gen_assets.cpp from the index files under\n"
         "// data/ at build time. Do not edit.\n#pragma once\n\nnamespace binding {\n\n";
    for (const Asset& a : sprites)
        h << "inline constexpr int " << a.name << " = " << a.number << ";\n";
    h << "\n";
    for (const Asset& a : tilesets)
        h << "inline constexpr int " << a.name << " = " << a.number << ";\n";
    h << "\n";
    for (const Asset& a : sounds)
        h << "inline constexpr int " << a.name << " = " << a.number << ";\n";
    h << "\ninline constexpr int fntMain = 0;\n\n}  // namespace binding\n";

    const std::string text = h.str();
    std::ifstream old(argv[2]);
    std::ostringstream oldText;
    oldText << old.rdbuf();
    if (old && oldText.str() == text) return 0;
    std::ofstream out(argv[2], std::ios::trunc);
    out << text;
    if (!out) {
        std::fprintf(stderr, "gen_assets: cannot write %s\n", argv[2]);
        return 2;
    }
    return 0;
}
