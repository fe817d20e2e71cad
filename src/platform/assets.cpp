/*
 * Routes an empty name or "_Color" to the material's own color field and any other name to a map,
 * where a name never set reads as Color(0, 0, 0, 0).
 */
#include "platform/assets.h"

namespace rc {

Color Material::GetColor(const std::string& property) const {
  if (property.empty() || property == "_Color") return color;
  auto it = colors.find(property);
  return it == colors.end() ? Color(0, 0, 0, 0) : it->second;
}

void Material::SetColor(const std::string& property, Color c) {
  if (property.empty() || property == "_Color") {
    color = c;
  } else {
    colors[property] = c;
  }
}

bool Material::HasColor(const std::string& property) const {
  return property.empty() || property == "_Color" || colors.count(property) > 0;
}

}  // namespace rc
