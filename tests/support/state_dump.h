// A state dump (`tarvolin --dump-state FILE`) read back as JSON, for tests that run the program
// and look at where it ended: the room, and the fields and variables of its instances.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/temp_dir.h"

namespace testkit {

using Json = nlohmann::json;

class StateDump {
  public:
    explicit StateDump(const std::filesystem::path& file) {
        json_ = Json::parse(readFile(file), nullptr, /*allow_exceptions=*/false);
        if (json_.is_discarded() || !json_.is_object())
            throw std::runtime_error(file.string() + " holds no state dump");
    }

    const Json& json() const { return json_; }
    int frame() const { return json_.at("frame").get<int>(); }
    int room() const { return json_.at("room").get<int>(); }

    // The first instance of the object, in creation order; null when there is none.
    Json instance(const std::string& object) const {
        for (const Json& inst : json_.at("instances"))
            if (inst.at("object") == object) return inst;
        return nullptr;
    }

    // A built-in field or a variable of the object's first instance; null when the room has no
    // such instance or the instance no such value.
    Json value(const std::string& object, const std::string& key) const {
        const Json inst = instance(object);
        if (inst.is_null()) return nullptr;
        if (inst.contains(key)) return inst.at(key);
        if (inst.contains("vars") && inst.at("vars").contains(key)) return inst.at("vars").at(key);
        return nullptr;
    }

    // A global variable; null when the game has none of that name.
    Json global(const std::string& name) const {
        const Json& globals = json_.at("globals");
        return globals.contains(name) ? globals.at(name) : Json(nullptr);
    }

  private:
    Json json_;
};

}  // namespace testkit
