#pragma once
// Where item families plug in. Each family, from its own folder, registers its handler
// classes and its shared templates under names; the item table names a handler for each
// item, and template names in its tuning. The framework and the bar know no family.
//
// A family registers once, with a file-scope ItemFamily in its folder:
//
//   namespace {
//   void Register(ItemRegistry& r) {
//     r.Handler<KatanaHandler>("KatanaHandler", [](KatanaHandler& h, const ItemRow& row) {
//       h.katanaPrefab = MeleeTemplates::Katana(row);
//       h.audioSwing = Engine::AudioClip::Load(row.Sound("swing"));
//     });
//     r.Template("MeleeBloodFX", &MeleeTemplates::BloodFX);
//   }
//   const ItemFamily kMelee("melee", &Register);
//   }  // namespace
//
// The game library is linked as object files (game/CMakeLists.txt), so every family's
// ItemFamily is in every program; nothing has to name it. Registration runs the first
// time the registry is asked, not while the program starts.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/services/Pool.h"
#include "game/items/framework/ItemTable.h"

namespace Thumperoo {

class ItemPanel;
class StuffHandler;

class ItemRegistry {
 public:
  // Adds the handler to the item's object and sets it up from the item's row.
  using HandlerFactory = std::function<StuffHandler*(Engine::GameObject*, const ItemRow&)>;
  using TemplateGetter = std::function<const Engine::Template&()>;
  // Builds a panel (ItemPanel.h) under the screen's canvas and returns it.
  using PanelBuilder = std::function<ItemPanel*(Engine::Transform* canvas)>;

  // The handler class `H` under `name` (the item table's "handler"); `setUp` sets its
  // templates, sounds and tuning from the row. A name registered twice keeps the first
  // and reports the second.
  template <class H>
  void Handler(const std::string& name, std::function<void(H&, const ItemRow&)> setUp = nullptr) {
    AddHandler(name, [setUp = std::move(setUp)](Engine::GameObject* g, const ItemRow& row) -> StuffHandler* {
      H* h = g->AddComponent<H>();
      if (setUp) setUp(*h, row);
      return h;
    });
  }
  void AddHandler(const std::string& name, HandlerFactory factory);
  // A template rows can name in their tuning (a bullet, a fetter, a sweet).
  void Template(const std::string& name, TemplateGetter getter);
  // A panel the screen builds on its canvas, hidden, for items of the family to show.
  void Panel(const std::string& name, PanelBuilder builder);

  // The registry with every family registered.
  static ItemRegistry& Instance();
  const HandlerFactory* FindHandler(const std::string& name) const;
  // The template of that name; empty, with a report, when none is registered.
  Engine::Template FindTemplate(const std::string& name) const;
  // Whether a family registers a template of that name (no report when none does).
  // The template the row names under `key`: empty, with a report naming the item, when
  // the row names none or one no family registered.
  Engine::Template TemplateOf(const ItemRow& row, const std::string& key) const;
  std::vector<std::string> HandlerNames() const;
  // The registered panels by name, in name order.
  const std::map<std::string, PanelBuilder>& Panels() const { return _panels; }
  // The families registered so far, in registration order.
  const std::vector<std::string>& Families() const { return _families; }

 private:
  friend class ItemFamily;
  std::map<std::string, HandlerFactory> _handlers;
  std::map<std::string, TemplateGetter> _templates;
  std::map<std::string, PanelBuilder> _panels;
  std::vector<std::string> _families;
};

// A family's registration: constructed at file scope in the family's folder, it runs
// `registerItems` the first time the registry is used.
class ItemFamily {
 public:
  ItemFamily(const char* name, void (*registerItems)(ItemRegistry&));
};

}  // namespace Thumperoo
