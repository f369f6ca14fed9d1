#include "runner/files/save_area.h"

#include <SDL.h>

#include <algorithm>
#include <system_error>

namespace runner {

namespace {

std::filesystem::path absoluteFolder(const std::filesystem::path& folder) {
    if (folder.empty()) return {};
    std::error_code ec;
    std::filesystem::path abs = std::filesystem::absolute(folder, ec);
    if (ec) abs = folder;
    abs = abs.lexically_normal();
    // "dir/" normalises to "dir/" with an empty file name; keep one form.
    return abs.has_filename() ? abs : abs.parent_path();
}

bool isFile(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

}  // namespace

SaveArea::SaveArea(const std::filesystem::path& saveFolder,
                   const std::filesystem::path& resourceFolder)
    : saveFolder_(absoluteFolder(saveFolder.empty() ? "." : saveFolder)),
      resourceFolder_(absoluteFolder(resourceFolder)),
      workingDirectory_(saveFolder_.string() + "/") {}

std::filesystem::path SaveArea::defaultSaveFolder() {
    char* pref = SDL_GetPrefPath("", "tarvolin");
    if (pref == nullptr) return {};
    std::filesystem::path folder(pref);
    SDL_free(pref);
    return folder;
}

std::optional<std::filesystem::path> SaveArea::relative(std::string_view gamePath) const {
    std::string_view rest = gamePath;
    if (rest.starts_with(workingDirectory_)) {
        rest.remove_prefix(workingDirectory_.size());
    } else if (rest.starts_with('/')) {
        return std::nullopt;
    }
    const std::filesystem::path rel = std::filesystem::path(rest).lexically_normal();
    if (rel.empty() || rel.is_absolute() || !rel.has_filename() || rel.filename() == ".") {
        return std::nullopt;
    }
    if (std::any_of(rel.begin(), rel.end(), [](const auto& part) { return part == ".."; })) {
        return std::nullopt;
    }
    return rel;
}

std::optional<std::filesystem::path> SaveArea::writePath(std::string_view gamePath) const {
    const auto rel = relative(gamePath);
    if (!rel) return std::nullopt;
    return saveFolder_ / *rel;
}

std::optional<std::filesystem::path> SaveArea::readPath(std::string_view gamePath) const {
    const auto rel = relative(gamePath);
    if (!rel) return std::nullopt;
    if (isFile(saveFolder_ / *rel)) return saveFolder_ / *rel;
    if (!resourceFolder_.empty() && isFile(resourceFolder_ / *rel)) return resourceFolder_ / *rel;
    return std::nullopt;
}

}  // namespace runner
