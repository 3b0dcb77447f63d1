/*
 * Keeps factories and execution orders in two separate maps keyed by type name, so an order can be
 * set before or without registering the type. Lookups take a string_view directly because the maps
 * compare transparently.
 */
#include "platform/scene/ComponentRegistry.h"

#include "platform/core/Assert.h"
#include "platform/core/Log.h"

namespace dirtline {

bool ComponentRegistry::add(std::string_view typeName, std::function<std::unique_ptr<Component>()> make) {
    // Checked before emplace, which would drop a duplicate without a word.
    if (_types.find(typeName) != _types.end()) {
        DIRTLINE_ASSERT(false, "two component types registered under one name");
        Log::error("component registry: a second component type named '" + std::string(typeName) +
                   "' is refused; the first one stays");
        return false;
    }
    _types.emplace(std::string(typeName), std::move(make));
    return true;
}

std::unique_ptr<Component> ComponentRegistry::create(std::string_view typeName) const {
    auto it = _types.find(typeName);
    // An unknown name gives null, so callers must check before using the result.
    return it == _types.end() ? nullptr : it->second();
}

bool ComponentRegistry::contains(std::string_view typeName) const { return _types.find(typeName) != _types.end(); }

int ComponentRegistry::executionOrder(std::string_view typeName) const {
    auto it = _orders.find(typeName);
    return it == _orders.end() ? 0 : it->second;
}

}  // namespace dirtline
