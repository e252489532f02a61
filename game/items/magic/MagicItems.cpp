// The magic family's handlers, its templates and its screen panel, under the names the
// item table and the screen use.
#include "game/items/framework/ItemRegistry.h"
#include "game/items/magic/BookOfTheDarkArt.h"
#include "game/items/magic/BookTemplates.h"
#include "game/items/magic/VodooDoll.h"
#include "game/items/magic/VodooTemplates.h"

namespace Thumperoo {

namespace {

void Register(ItemRegistry& r) {
  r.Handler<BookOfTheDarkArtHandler>("BookOfTheDarkArtHandler", &BookOfTheDarkArtHandler::SetUp);
  r.Handler<VodooDollHandler>("VodooDollHandler", &VodooDollHandler::SetUp);
  r.Template("BookOfTheDarkArt", &BookTemplates::Book);
  r.Template("VodooDoll", &VodooTemplates::Doll);
  r.Template("VodooNeedle", &VodooTemplates::Needle);
  // The kill panel the screen builds into its canvas (see ItemPanel.h).
  r.Panel("UIVodooDoll", &VodooTemplates::KillPanelOn);
}

const ItemFamily kMagic("magic", &Register);

}  // namespace

}  // namespace Thumperoo
