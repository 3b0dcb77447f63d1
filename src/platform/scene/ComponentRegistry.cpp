#include "platform/scene/ComponentRegistry.h"

namespace dirtline {

std::unique_ptr<Component> ComponentRegistry::create(std::string_view typeName) const {
    auto it = _types.find(typeName);
    return it == _types.end() ? nullptr : it->second.make();
}

bool ComponentRegistry::contains(std::string_view typeName) const { return _types.find(typeName) != _types.end(); }

int ComponentRegistry::executionOrder(std::string_view typeName) const {
    auto it = _types.find(typeName);
    return it == _types.end() ? 0 : it->second.order;
}

}  // namespace dirtline
