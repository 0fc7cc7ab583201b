/*
 * Copies texts, lists and details into the memory of a tree, so that its nodes can refer to them
 * until everything is released at once. Empty input takes no memory and gives an empty view, or
 * nullptr for details.
 */
#include "Node.h"

#include <cstring>
#include <new>

namespace esiti {

namespace {

// Lots of ordinary files take a few kilobytes.
constexpr std::size_t FirstBlockSize = std::size_t(1) << 16;

// Copies the items but not what they refer to, so their own texts and lists must be kept first.
// Releasing the memory runs no destructors, so T must not need one.
template <typename T>
std::span<const T> keepAll(std::pmr::memory_resource& memory, std::span<const T> items)
{
    if (items.empty())
        return {};
    auto* copy = static_cast<T*>(memory.allocate(items.size_bytes(), alignof(T)));
    std::uninitialized_copy(items.begin(), items.end(), copy);
    return {copy, items.size()};
}

} // namespace

// Members are initialised in the order of their declaration: m_firstBlock must stay declared
// before m_memory, which takes its address.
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
    return keepAll(m_memory, nodes);
}

std::span<const Attribute> TreeStorage::keep(std::span<const Attribute> attributes)
{
    return keepAll(m_memory, attributes);
}

std::span<const NamespaceDeclaration> TreeStorage::keep(
    std::span<const NamespaceDeclaration> namespaces)
{
    return keepAll(m_memory, namespaces);
}

const ElementDetails* TreeStorage::keep(const ElementDetails& details)
{
    if (details.empty())
        return nullptr;
    void* copy = m_memory.allocate(sizeof(ElementDetails), alignof(ElementDetails));
    return new (copy) ElementDetails(details);
}

} // namespace esiti
