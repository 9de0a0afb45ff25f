#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumo
{
using Byte = std::uint8_t;
using Bytes = std::vector<Byte>;
} // namespace lumo
