// Owners of deferred callbacks. Whatever runs later (an alert's answer, a network reply, the share
// sheet's result, a timer, a frame listener, an advert's closing) belongs to an owner: a scene, a
// display object, a service or the game. When the owner goes, its callbacks are dropped, never run.
//
// Sections: the owner; a reference to one; binding a callback to one.
#pragma once

#include "platform/core/display.h"

#include <functional>
#include <memory>
#include <utility>

namespace hl {

// ---- the owner -----------------------------------------------------------------------------

// Kept as a member of whatever owns callbacks (a service, the game); it ends with its holder, or
// earlier by end().
class Owner {
  public:
    Owner() = default;
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;
    // From now on nothing bound to this owner runs.
    void end() { token_.reset(); }
    bool alive() const { return token_ != nullptr; }

  private:
    friend class OwnerRef;
    std::shared_ptr<const char> token_ = std::make_shared<const char>(0);
};

// ---- a reference to one --------------------------------------------------------------------

// Names an owner without keeping it: an Owner, or a display object (gone once removed). An empty
// reference names nobody, and nothing bound to it runs.
class OwnerRef {
  public:
    OwnerRef() = default;
    OwnerRef(const Owner& o) : token_(o.token_), kind_(o.token_ ? Kind::Token : Kind::None) {} // NOLINT
    OwnerRef(NodeRef n) : node_(n), kind_(n ? Kind::Node : Kind::None) {}                      // NOLINT
    OwnerRef(Node* n) : OwnerRef(NodeRef(n)) {}                                                // NOLINT

    bool alive() const {
        switch (kind_) {
        case Kind::Token:
            return !token_.expired();
        case Kind::Node:
            return node_.live();
        case Kind::None:
            break;
        }
        return false;
    }

  private:
    enum class Kind { None, Token, Node };
    std::weak_ptr<const char> token_;
    NodeRef node_;
    Kind kind_ = Kind::None;
};

// ---- binding a callback to one -------------------------------------------------------------

// The callback, run only while its owner lives; an empty callback stays empty.
template <class... A> std::function<void(A...)> bindTo(OwnerRef owner, std::function<void(A...)> fn) {
    if (!fn) return {};
    return [owner = std::move(owner), fn = std::move(fn)](A... a) {
        if (owner.alive()) fn(std::forward<A>(a)...);
    };
}

} // namespace hl
