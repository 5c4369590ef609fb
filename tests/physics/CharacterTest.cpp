#include "PhysicsFixture.h"

#include "platform/core/Random.h"
#include "platform/core/Time.h"

namespace physics_test {
namespace {

class CharacterTest : public PhysicsFixture {
  protected:
    CharacterBody* Player(vec3 pos) {
        GameObject* g = scene.CreateObject("player");
        g->layer = Layers::Player;
        g->transform.SetLocalPosition(pos);
        auto* body = g->AddComponent<CharacterBody>();
        body->SetRadius(0.5f);
        body->SetHeight(2.0f);
        return body;
    }
    /// Frames of walking with a little gravity, like the player controller does.
    void Walk(CharacterBody* body, vec3 velocity, int frames) {
        Time::deltaTime = 1.0f / 60;
        for (int i = 0; i < frames; ++i) body->Move((velocity + vec3(0, -2, 0)) * (1.0f / 60));
    }
};

TEST_F(CharacterTest, WalksOnTheFloorAndIsGroundedOnlyThere) {
    Floor();
    CharacterBody* body = Player({0, 1.5f, 0});
    Walk(body, {0, 0, 0}, 60); // settles onto the floor
    EXPECT_TRUE(body->isGrounded());
    EXPECT_NEAR(body->transform()->position().y, 1.0f, 0.03f);
    Walk(body, {0, 0, 6}, 60);
    EXPECT_TRUE(body->isGrounded());
    EXPECT_NEAR(body->transform()->position().z, 6.0f, 0.05f);
    EXPECT_NEAR(body->transform()->position().y, 1.0f, 0.03f);
    EXPECT_NEAR(body->velocity().z, 6.0f, 0.05f);

    CharacterBody* flying = Player({20, 10, 0});
    flying->Move({0, -0.1f, 0});
    EXPECT_FALSE(flying->isGrounded());
    EXPECT_NEAR(flying->transform()->position().y, 9.9f, 1e-4f);
}

TEST_F(CharacterTest, StopsAtAWallAndSlidesAlongIt) {
    Floor();
    Box({0, 2, 5}, {20, 4, 1}); // a wall across z = 4.5 .. 5.5
    CharacterBody* body = Player({0, 1.0f, 0});
    Walk(body, {0, 0, 6}, 60);
    EXPECT_NEAR(body->transform()->position().z, 4.0f, 0.03f); // radius 0.5 from the wall
    EXPECT_TRUE(body->collisionFlags() & CharacterBody::Sides);
    // Walking diagonally into the wall keeps the sideways part of the motion.
    Walk(body, {3, 0, 3}, 60);
    EXPECT_NEAR(body->transform()->position().z, 4.0f, 0.03f);
    EXPECT_NEAR(body->transform()->position().x, 3.0f, 0.1f);
    EXPECT_TRUE(body->isGrounded());
}

TEST_F(CharacterTest, CannotPassThroughABoxEvenInOneBigMove) {
    Floor();
    GameObject* box = Box({0, 1, 5}, {1, 2, 1});
    CharacterBody* body = Player({0, 1.0f, 0});
    body->Move({0, 0, 20});
    EXPECT_LT(body->transform()->position().z, 4.0f + 0.01f);
    // It is on layer 6, so sweeps against the player find it; triggers do not stop it.
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({0, 1, 30}, 0.3f, {0, 0, -1}, hit, Physics::Infinity,
                                    Layers::Mask(Layers::Player)));
    EXPECT_EQ(hit.collider, body);
    box->GetComponent<BoxCollider>()->SetTrigger(true);
    body->Move({0, 0, 10});
    EXPECT_NEAR(body->transform()->position().z, 14.0f, 0.05f);
}

// Long random walks in a walled yard with blocks: the capsule never ends up inside anything.
TEST_F(CharacterTest, RandomWalksNeverEnterWallsOrTheFloor) {
    Floor();
    struct Solid {
        vec3 centre, size;
    };
    const Solid solids[] = {{{0, 2, 10}, {20, 4, 1}}, {{0, 2, -10}, {20, 4, 1}}, {{10, 2, 0}, {1, 4, 20}},
                            {{-10, 2, 0}, {1, 4, 20}}, {{3, 1, 3}, {2, 2, 2}},    {{-4, 1, 2}, {1, 2, 3}},
                            {{2, 0.5f, -5}, {3, 1, 1}}};
    for (const Solid& s : solids) Box(s.centre, s.size);
    CharacterBody* body = Player({0, 1.2f, 0});
    Time::deltaTime = 1.0f / 60;
    Random::Seed(3);
    vec3 heading(1, 0, 0);
    for (int frame = 0; frame < 5000; ++frame) {
        if (frame % 30 == 0) heading = glm::normalize(vec3(Random::Range(-1.f, 1.f), 0, Random::Range(-1.f, 1.f)) + 1e-3f);
        body->Move((heading * Random::Range(2.f, 12.f) + vec3(0, -4, 0)) / 60.0f);
        vec3 p = body->transform()->position();
        ASSERT_GT(p.y, 1.0f - 0.02f) << "frame " << frame;
        for (const Solid& s : solids) {
            // Distance from the capsule's inner segment to the box, sampled along the segment.
            float gap = 1e9f;
            for (int k = 0; k <= 10; ++k) {
                vec3 q = p + vec3(0, -0.5f + k * 0.1f, 0);
                gap = std::min(gap, glm::length(q - glm::clamp(q, s.centre - s.size * 0.5f, s.centre + s.size * 0.5f)));
            }
            ASSERT_GT(gap, 0.5f - 0.02f) << "frame " << frame;
        }
    }
}

TEST_F(CharacterTest, DisabledBodyNeitherMovesNorCollides) {
    Floor();
    CharacterBody* body = Player({0, 1.0f, 0});
    body->SetEnabled(false);
    body->Move({0, 0, 5});
    EXPECT_EQ(body->transform()->position(), vec3(0, 1, 0));
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 1, -5}, {0, 0, 1}, hit, Physics::Infinity, Layers::Mask(Layers::Player)));
    // Teleported while disabled, enabled again: it is found and moves from the new place.
    body->transform()->SetLocalPosition({10, 1, 0});
    body->SetEnabled(true);
    EXPECT_TRUE(Physics::Raycast({10, 1, -5}, {0, 0, 1}, hit, Physics::Infinity, Layers::Mask(Layers::Player)));
    body->Move({0, 0, 1});
    EXPECT_NEAR(body->transform()->position().z, 1.0f, 1e-4f);
}

} // namespace
} // namespace physics_test
