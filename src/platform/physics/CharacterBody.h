// The player's body: a capsule moved by collide-and-slide against the non-trigger world,
// with a grounded flag. Queries find it like any collider (it sits on its object's layer).
#pragma once
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"

namespace platform {

class CharacterBody : public Behaviour<CharacterBody, Collider> {
  public:
    CharacterBody() : Behaviour(Kind::Character) {}

    enum CollisionFlags : unsigned { None = 0, Sides = 1, Above = 2, Below = 4 };

    /// Moves by `motion` (world units), sliding along what it meets. A disabled body
    /// (or one whose object is inactive) does not move. Returns what was touched.
    unsigned Move(vec3 motion);

    /// Touched walkable ground during the last Move.
    bool isGrounded() const { return grounded_; }
    /// Distance actually moved by the last Move, divided by that frame's time.
    vec3 velocity() const { return velocity_; }
    unsigned collisionFlags() const { return flags_; }

    float radius() const { return radius_; }
    float height() const { return height_; }
    void SetRadius(float r);
    /// Full height including both caps; at least twice the radius.
    void SetHeight(float h);
    /// Steepest ground, in degrees, that still counts as ground.
    float slopeLimit = 45.0f;
    /// Gap kept between the capsule and what it touches.
    float skinWidth = 0.01f;
    /// Layers that stop the body.
    LayerMask collisionMask = Layers::All;

  private:
    friend class PhysicsWorld;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    bool grounded_ = false;
    unsigned flags_ = None;
    vec3 velocity_{0.0f};
};

} // namespace platform
