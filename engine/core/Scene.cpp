/*
 * Keeps scene builders by build index and switches scenes by destroying the old scene's root
 * objects and running the next builder. The state sits in one function-local static shared by the
 * SceneManager methods. LoadSceneAsync only queues an operation; Tick advances its progress and
 * finally goes through the same LoadScene.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace Engine {

namespace {
struct BuildEntry {
  std::string name;
  std::function<void()> builder;
};
struct State {
  std::map<int, BuildEntry> build;
  Scene active;
  int nextHandle = 1;
  std::vector<std::shared_ptr<AsyncOperation>> pending;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  for (auto& g : Runtime::Get().Objects())
    if (g && !g->transform()->Parent() && g->SceneHandle() == handle && !g->IsDestroyPending())
      out.push_back(g.get());
  return out;
}

void SceneManager::AddToBuild(int buildIndex, std::string name, std::function<void()> builder) {
  S().build[buildIndex] = {std::move(name), std::move(builder)};
}

int SceneManager::SceneCountInBuild() { return static_cast<int>(S().build.size()); }

Scene SceneManager::GetActiveScene() { return S().active; }

void SceneManager::DontDestroyOnLoad(GameObject* g) {
  if (!g) return;
  Transform* root = g->transform()->Root();
  // Unloading looks at the handle of root objects only and takes their children along, so a mark
  // on a child would not save it.
  if (root != g->transform()) {
    Debug::LogWarning("DontDestroyOnLoad only works for root objects: ", g->name);
    return;
  }
  g->_scene = kDontDestroyOnLoadHandle;
}

void SceneManager::LoadScene(int buildIndex) {
  auto it = S().build.find(buildIndex);
  if (it == S().build.end()) {
    Debug::LogError("Scene with build index ", buildIndex, " is not in the build");
    return;
  }
  auto& rt = Runtime::Get();
  int old = S().active.handle;
  // Handle 0 means no scene was loaded yet. Roots marked to survive hold -1, so they never equal
  // old.
  if (old != 0) {
    for (auto& g : rt.Objects())
      if (g && !g->transform()->Parent() && g->SceneHandle() == old) Object::DestroyImmediate(g.get());
  }
  Scene next;
  next.handle = S().nextHandle++;
  next.buildIndex = buildIndex;
  next.name = it->second.name;
  S().active = next;
  int saved = rt.sceneForNewObjects;
  // Set before the builder runs, because NewGameObject stamps this value on what it creates.
  rt.sceneForNewObjects = next.handle;
  {
    ObjectBuildScope scope;
    Runtime::SafeInvoke(nullptr, "scene builder", [&] { it->second.builder(); });
    for (auto& f : sceneBuilt) f(next);
  }
  // A different handle in force before the load is restored. With old 3 and next 4, a saved 3
  // becomes 4, while a saved -1 stays -1.
  rt.sceneForNewObjects = saved == old || saved == 0 ? next.handle : saved;
  S().active.isLoaded = true;
  Scene loaded = S().active;
  for (auto& f : sceneLoaded) f(loaded);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  auto op = std::make_shared<AsyncOperation>();
  op->_buildIndex = buildIndex;
  if (S().build.find(buildIndex) == S().build.end()) {
    Debug::LogError("Scene with build index ", buildIndex, " is not in the build");
    op->isDone = true;
    return op;
  }
  S().pending.push_back(op);
  return op;
}

void SceneManager::Tick() {
  if (S().pending.empty()) return;
  // Iterates over a copy, since a scene builder or a completed callback may start another load,
  // which joins the member list and is first advanced on the next Tick.
  auto pending = S().pending;
  for (auto& op : pending) {
    if (op->isDone) continue;
    if (op->progress < 0.9f) {
      ++op->_framesLoaded;
      // With 9 frames, the third tick gives 0.9 * 3 / 9 = 0.3. The max keeps a setting of 0 from
      // dividing by zero.
      op->progress = std::min(0.9f, 0.9f * static_cast<float>(op->_framesLoaded) / std::max(1, asyncLoadFrames));
      continue;
    }
    if (!op->allowSceneActivation) continue;
    LoadScene(op->_buildIndex);
    op->progress = 1.0f;
    op->isDone = true;
    for (auto& f : op->completed) f(*op);
  }
  auto& p = S().pending;
  p.erase(std::remove_if(p.begin(), p.end(), [](auto& o) { return o->isDone; }), p.end());
}

void SceneManager::Reset() {
  S().active = Scene{};
  S().pending.clear();
  S().build.clear();
  sceneBuilt.clear();
  sceneLoaded.clear();
}

}  // namespace Engine
