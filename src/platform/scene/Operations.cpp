/*
 * Names an argument's type by its variant index, so the array must follow Argument's order.
 */
#include "platform/scene/Operations.h"

namespace dirtline {

std::string_view argumentKindName(const Argument& a) {
    static constexpr std::string_view names[] = {"none", "string", "int", "float", "bool", "vec2"};
    return names[a.index()];
}

}  // namespace dirtline
