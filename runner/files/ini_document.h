// An ini text in memory: sections of keys with text values, in the order first met.
//
// Reading is lenient, for files edited by hand or damaged: LF or CR LF (or CR) lines, a leading
// UTF-8 byte-order mark, comment lines starting with ";" or "#", blanks and tabs around names
// and around "=", values in double quotes, single quotes or bare (a bare value ends at ";" or
// "#", less trailing blanks). A quoted value runs to the last quote of its kind on the line, so
// a value holding quotes reads back as written. A section line that lost its "]" names the
// section by the rest of the line, so one lost byte does not move the keys below it into the
// section before. Lines that fit none of these (binary junk, keys before the first section)
// are skipped. A section met twice continues the first one, and a key met twice keeps its last
// value. Looking a section or a key up takes the same time however many the text holds.
//
// Writing gives the save file's own form: "[section]" and key="value" lines, each ended by
// CR LF, nothing else.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace runner {

class IniDocument {
  public:
    static IniDocument parse(std::string_view text);

    // The value of a key, or nothing when the section or the key is missing.
    std::optional<std::string_view> get(std::string_view section, std::string_view key) const;
    // Sets a key, adding the section and the key at the end when missing. Line breaks in any of
    // the three texts would break the file's lines, so each becomes a blank.
    void set(std::string_view section, std::string_view key, std::string_view value);

    std::string serialise() const;

    std::size_t sectionCount() const { return sections_.size(); }
    // The name of the i-th section, in the order first met.
    std::string_view sectionName(std::size_t i) const { return sections_[i].name; }
    std::size_t keyCount() const;

  private:
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> keys;
        std::unordered_map<std::string, std::size_t> index;  // key name -> position in keys
    };

    Section* findSection(std::string_view name);
    const Section* findSection(std::string_view name) const;
    Section& sectionForWrite(std::string_view name);
    static void put(Section& section, std::string key, std::string value);

    std::vector<Section> sections_;
    std::unordered_map<std::string, std::size_t> sectionIndex_;  // name -> position in sections_
};

}  // namespace runner
