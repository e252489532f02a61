/*
 * Shared base for physics tests: static helpers build boxes, balls and a floor, and advance the
 * engine frame by frame. A test creates objects, adds a ContactLog to those it watches, calls
 * Steps, then reads the counters and the recorded order. The log hands each enter event on to an
 * optional hook, so a test can act from inside a callback.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/Physics.h"
#include "support/EngineTest.h"

// Physics tests step whole frames of exactly one fixed step each, so "after n steps"
// means after n frames, with Update, LateUpdate and deferred destroys in between.
class PhysicsTest : public EngineTest {
 protected:
  static void Steps(int n) {
    for (int i = 0; i < n; ++i) Engine::Application::RunFrame(Engine::Time::fixedDeltaTime);
  }

  // With dynamic false no Rigidbody2D is added, so the object has only its collider and stays
  // static. The position is set before either component is added.
  static Engine::GameObject* Box(const std::string& name, Engine::Vector2 pos, Engine::Vector2 size,
                                 bool dynamic = true, Engine::Transform* parent = nullptr) {
    using namespace Engine;
    GameObject* g = GameObject::Create(name, parent);
    g->transform()->SetPosition(pos);
    if (dynamic) g->AddComponent<Rigidbody2D>();
    g->AddComponent<BoxCollider2D>()->SetSize(size);
    return g;
  }

  static Engine::GameObject* Ball(const std::string& name, Engine::Vector2 pos, float radius, bool dynamic = true) {
    using namespace Engine;
    GameObject* g = GameObject::Create(name);
    g->transform()->SetPosition(pos);
    if (dynamic) g->AddComponent<Rigidbody2D>();
    g->AddComponent<CircleCollider2D>()->SetRadius(radius);
    return g;
  }

  // A wide static floor whose top is at y = 0.
  static Engine::GameObject* Floor(const std::string& name = "floor") {
    // Centred at y = -0.5 with height 1, so the top is at -0.5 + 0.5 = 0; it spans x = -20 to 20.
    return Box(name, {0, -0.5f}, {40, 1}, false);
  }
};

// Records every contact callback its object receives.
struct ContactLog : Engine::Component {
  int enter = 0, stay = 0, exit = 0;
  int triggerEnter = 0, triggerStay = 0, triggerExit = 0;
  int breaks = 0;
  // Enter and exit events in arrival order, as "enter:name" or "tenter:name" for triggers. Stay
  // events are only counted, so they don't flood the list.
  std::vector<std::string> order;
  Engine::Collision2D lastEnter, lastStay, lastExit;
  // Optional hooks, skipped while empty. They run last in their callback, when the counters and
  // order already include the event.
  std::function<void(const Engine::Collision2D&)> onEnter;
  std::function<void(Engine::Collider2D&)> onTriggerEnter;

  void OnCollisionEnter2D(const Engine::Collision2D& c) override {
    ++enter;
    lastEnter = c;
    order.push_back("enter:" + Name(c));
    if (onEnter) onEnter(c);
  }
  void OnCollisionStay2D(const Engine::Collision2D& c) override {
    ++stay;
    lastStay = c;
  }
  void OnCollisionExit2D(const Engine::Collision2D& c) override {
    ++exit;
    lastExit = c;
    order.push_back("exit:" + Name(c));
  }
  void OnTriggerEnter2D(Engine::Collider2D& other) override {
    ++triggerEnter;
    order.push_back("tenter:" + other.GetName());
    if (onTriggerEnter) onTriggerEnter(other);
  }
  void OnTriggerStay2D(Engine::Collider2D&) override { ++triggerStay; }
  void OnTriggerExit2D(Engine::Collider2D& other) override {
    ++triggerExit;
    order.push_back("texit:" + other.GetName());
  }
  void OnJointBreak2D(Engine::Joint2D&) override { ++breaks; }

  static std::string Name(const Engine::Collision2D& c) {
    Engine::GameObject* g = c.gameObject();
    // A contact without a game object is logged as "?" instead of dereferencing null.
    return g ? g->name : std::string("?");
  }
};
