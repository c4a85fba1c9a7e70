// The engine's private state: the schedule, timers, transitions, sprites, listeners, scenes and
// textures. Only the engine's own files include it.
#pragma once

#include "platform/core/affine.h"
#include "platform/core/engine.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace hl {

Bounds intersect(const Bounds& a, const Bounds& b);

struct Engine::Impl {
    // ---- the schedule: one queue of everything due, earliest first ----
    enum Kind : uint8_t { TimerDue = 0, TweenEnd = 1, SpriteFrame = 2 };
    struct Entry {
        double t;
        uint8_t kind;
        uint64_t order; // timers: creation order; others: when queued
        uint32_t index, gen, stamp;
    };
    struct Later {
        bool operator()(const Entry& x, const Entry& y) const {
            if (x.t != y.t) return x.t > y.t;
            if (x.kind != y.kind) return x.kind > y.kind;
            return x.order > y.order;
        }
    };
    std::vector<Entry> queue; // a heap under Later
    uint64_t serial = 0;
    void push(const Entry& e);
    Entry pop();

    // ---- timers ----
    struct TimerSlot {
        uint32_t gen = 1, stamp = 0;
        bool alive = false, paused = false;
        double due = 0, remaining = 0;
        int period = 0;
        int left = 0; // firings still to come; 0 = for ever
        uint64_t order = 0;
        OwnerRef owner;
        std::shared_ptr<std::function<void()>> fn; // shared so a callback may cancel its own timer
    };
    std::vector<TimerSlot> timers;
    std::vector<uint32_t> freeTimers;
    size_t liveTimers = 0;
    uint64_t timerSerial = 0;
    TimerSlot* timer(TimerId id);
    void freeTimer(uint32_t index);
    void queueTimer(uint32_t index);

    // ---- transitions ----
    struct TweenSlot {
        uint32_t gen = 1;
        bool alive = false, started = false;
        Node* node = nullptr;
        std::array<std::optional<float>, 6> to;
        std::array<float, 6> from{};
        double start = 0, end = 0;
        OwnerRef owner;
        std::function<void(Node&)> onComplete;
    };
    std::vector<TweenSlot> tweens;
    std::vector<uint32_t> freeTweens;
    size_t liveTweens = 0;
    TweenSlot* tween(TransitionId id);
    void startTween(TweenSlot& s);
    void applyTween(TweenSlot& s, double now);
    void updateTweens(double now);
    // Ends a transition without its callback.
    void dropTween(uint32_t index);
    void dropTweensOf(Node* n);

    // ---- sprites ----
    struct SpriteSlot {
        Sprite* sprite = nullptr;
        uint32_t stamp = 0;
    };
    std::vector<SpriteSlot> sprites;
    std::vector<uint32_t> freeSprites;
    uint32_t addSprite(Sprite* s);
    void releaseSprite(uint32_t slot);
    void scheduleSprite(Sprite& s);

    // ---- frame listeners ----
    struct Listener {
        int handle;
        std::shared_ptr<std::function<void(double)>> fn;
        OwnerRef owner;
        bool alive;
    };
    std::vector<Listener> listeners;
    int nextListener = 1;

    // ---- owners and scenes ----
    Owner engineOwner;
    std::unique_ptr<Owner> sceneOwner; // the current scene's; none before the first scene
    OwnerRef ownerFor(bool sceneBound) const {
        return sceneBound && sceneOwner ? OwnerRef(*sceneOwner) : OwnerRef(engineOwner);
    }
    // Drops every timer, transition and listener whose owner has gone.
    void dropOrphans();
    Ref<Group> sceneView;
    std::vector<Group*> fading; // old scenes' groups fading out: drawn, never touched
    bool building = false;
    std::optional<std::pair<std::string, std::string>> pendingScene;
    bool isFading(const Node* n) const;

    // ---- touch ----
    std::map<int, Node*> focus;
    std::map<int, Vec2> touchStart;

    // ---- freeing at the end of a step ----
    std::vector<std::unique_ptr<Node>> deadNodes;
    std::vector<std::unique_ptr<Scene>> deadScenes;
    int depth = 0; // engine dispatches (step, touch) on the stack
    bool stepping = false;
    void flush();

    // ---- textures and drawing ----
    std::unordered_map<std::string, std::weak_ptr<Texture>> textures;
    int framesSinceSweep = 0; // frames drawn since pictures long undrawn were last let go
    std::set<std::string> missingLogged;
    std::unordered_map<std::string, std::pair<int, int>> sizes; // pixel sizes read from headers
    mutable std::unordered_map<std::string, bool> exists;
    std::unique_ptr<Canvas> canvas;
    bool windowCanvas = false; // handed by a window (headless ones are made on demand)
};

} // namespace hl
