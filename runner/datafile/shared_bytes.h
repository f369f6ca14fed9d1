// Bytes kept alive by a shared owner: a view into the mapped data file, or bytes of their own.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace runner {

struct SharedBytes {
    std::shared_ptr<const void> owner;
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;

    static SharedBytes copyOf(std::vector<std::uint8_t> bytes) {
        auto held = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
        return {held, held->data(), held->size()};
    }
    bool operator==(const SharedBytes& o) const {
        return size == o.size && (size == 0 || std::memcmp(data, o.data, size) == 0);
    }
};

}  // namespace runner
