#pragma once
// Build-indexed scenes. A scene is a builder function that creates its objects; loading
// one replaces the active scene, keeping objects marked to survive loads.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class GameObject;

struct Scene {
  int handle = 0;
  int buildIndex = -1;
  std::string name;
  bool isLoaded = false;
  std::vector<GameObject*> GetRootGameObjects() const;
  bool IsValid() const { return handle != 0; }
};

class AsyncOperation {
 public:
  float progress = 0.0f;  // 0 to 0.9 while loading, 1 once activated
  bool isDone = false;
  bool allowSceneActivation = true;
  std::vector<std::function<void(AsyncOperation&)>> completed;

 private:
  friend class SceneManager;
  int _buildIndex = -1;
  int _framesLoaded = 0;
};

class SceneManager {
 public:
  static constexpr int kDontDestroyOnLoadHandle = -1;

  // Registers scene content under a build index. Re-registering replaces it.
  static void AddToBuild(int buildIndex, std::string name, std::function<void()> builder);
  static int SceneCountInBuild();

  // Loads at once: the active scene's objects are destroyed, the new one is built.
  static void LoadScene(int buildIndex);
  // Loads over several frames with progress; activation happens on the frame after
  // progress reaches 0.9 (and only while allowSceneActivation is set).
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  static Scene GetActiveScene();
  static void DontDestroyOnLoad(GameObject* g);

  // Called after a scene's objects are built and before any of them Awakes: the place
  // for a scene container to install its bindings and inject the new objects.
  static inline std::vector<std::function<void(const Scene&)>> sceneBuilt;
  // Called after a scene finished loading and its objects woke.
  static inline std::vector<std::function<void(const Scene&)>> sceneLoaded;

  // How many frames a simulated asynchronous load takes to reach 0.9.
  static inline int asyncLoadFrames = 9;

  // Frame-loop hook: advances pending asynchronous loads.
  static void Tick();
  static void Reset();
};

}  // namespace Engine
