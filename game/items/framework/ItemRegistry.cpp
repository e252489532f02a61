/*
 * Collects what the item families offer and looks it up by name. Constructing an ItemFamily only
 * queues its callback; the first call to Instance() drains the queue, and each callback then fills
 * the maps of handlers, templates and panels. Lookups hand back a factory or run a getter, so a
 * template is fetched when it is asked for and not when it is registered.
 */
#include "game/items/framework/ItemRegistry.h"

#include "engine/core/Log.h"

namespace Thumperoo {

using namespace Engine;

namespace {
struct Pending {
  const char* name;
  void (*registerItems)(ItemRegistry&);
};
// Filled while the program starts (file-scope ItemFamily objects), emptied on first use.
std::vector<Pending>& PendingFamilies() {
  static std::vector<Pending> pending;
  return pending;
}
}  // namespace

ItemFamily::ItemFamily(const char* name, void (*registerItems)(ItemRegistry&)) {
  PendingFamilies().push_back({name, registerItems});
}

ItemRegistry& ItemRegistry::Instance() {
  static ItemRegistry registry;
  auto& pending = PendingFamilies();
  while (!pending.empty()) {
    // The entry is copied and taken off the queue before its callback runs. A callback that itself
    // calls Instance() therefore cannot run its own registration again, and families queued
    // meanwhile are still picked up by the loop.
    Pending p = pending.front();
    pending.erase(pending.begin());
    registry._families.emplace_back(p.name);
    if (p.registerItems) p.registerItems(registry);
  }
  return registry;
}

void ItemRegistry::AddHandler(const std::string& name, HandlerFactory factory) {
  if (name.empty() || !factory) return;
  // emplace leaves an existing entry alone and returns false, which is how a duplicate is noticed
  // without replacing the first.
  if (!_handlers.emplace(name, std::move(factory)).second)
    Debug::LogError("Item handler ", name, " is registered twice; the first one stays");
}

void ItemRegistry::Template(const std::string& name, TemplateGetter getter) {
  if (name.empty() || !getter) return;
  if (!_templates.emplace(name, std::move(getter)).second)
    Debug::LogError("Item template ", name, " is registered twice; the first one stays");
}

void ItemRegistry::Panel(const std::string& name, PanelBuilder builder) {
  if (name.empty() || !builder) return;
  if (!_panels.emplace(name, std::move(builder)).second)
    Debug::LogError("Item panel ", name, " is registered twice; the first one stays");
}

const ItemRegistry::HandlerFactory* ItemRegistry::FindHandler(const std::string& name) const {
  auto it = _handlers.find(name);
  return it == _handlers.end() ? nullptr : &it->second;
}

Template ItemRegistry::FindTemplate(const std::string& name) const {
  auto it = _templates.find(name);
  if (it == _templates.end()) {
    Debug::LogError("No item family registers the template \"", name, "\"");
    return {};
  }
  return it->second();
}

Template ItemRegistry::TemplateOf(const ItemRow& row, const std::string& key) const {
  std::string name = row.String(key);
  if (name.empty()) {
    Debug::LogError("item ", row.id, ": its tuning names no \"", key, "\" template");
    return {};
  }
  // Searched here and not through FindTemplate, so that the report can name the item whose tuning
  // is wrong.
  auto it = _templates.find(name);
  if (it == _templates.end()) {
    Debug::LogError("item ", row.id, ": no item family registers the template \"", name, "\"");
    return {};
  }
  return it->second();
}

std::vector<std::string> ItemRegistry::HandlerNames() const {
  std::vector<std::string> out;
  for (const auto& [name, factory] : _handlers) out.push_back(name);
  return out;
}

}  // namespace Thumperoo
