#include "Node.h"

#include <cstring>

namespace esiti {

namespace {

// Lots of ordinary files take a few kilobytes.
constexpr std::size_t FirstBlockSize = std::size_t(1) << 16;

} // namespace

TreeStorage::TreeStorage(std::pmr::memory_resource& upstream)
    : m_firstBlock(new std::byte[FirstBlockSize])
    , m_memory(m_firstBlock.get(), FirstBlockSize, &upstream)
{
}

std::string_view TreeStorage::keep(std::string_view text)
{
    if (text.empty())
        return {};
    auto* copy = static_cast<char*>(m_memory.allocate(text.size(), 1));
    std::memcpy(copy, text.data(), text.size());
    return {copy, text.size()};
}

std::span<const Node> TreeStorage::keep(std::span<const Node> nodes)
{
    if (nodes.empty())
        return {};
    auto* copy = static_cast<Node*>(m_memory.allocate(nodes.size_bytes(), alignof(Node)));
    std::uninitialized_copy(nodes.begin(), nodes.end(), copy);
    return {copy, nodes.size()};
}

} // namespace esiti
