// Body plans shared by the monsters: a four-legged beast and an upright biped. Each recipe
// picks the proportions and colours, then adds what makes the monster itself.
#pragma once
#include "BossBuilder.h"

namespace voxgen {

/// Colour ramps of one monster.
struct Colors {
    int main = 0, second = 0, belly = 0, dark = 0, eye = 0, accent = 0;
};

/// A colour with a small seeded drift, so that reruns with another seed vary the look.
glm::vec3 Tint(float r, float g, float b);
Colors MakeColors(BossBuilder& b, glm::vec3 main, glm::vec3 second, glm::vec3 belly, glm::vec3 dark, glm::vec3 eye,
                  glm::vec3 accent);

struct QuadSpec {
    float legLen = 18.0f;          // hip height above the ground
    glm::vec3 bodyR{7.0f, 8.0f, 16.0f};
    float legR = 4.8f;
    float hipX = 5.0f;
    float headR = 6.0f;
    float snout = 9.0f;            // snout length in front of the head
    float snoutR = 4.0f;
    float neckUp = 6.0f;           // head height above the body's top front
    float tailLen = 14.0f;
    float tailR = 4.6f;
    float tailLift = 6.0f;
    bool splitLegs = true;         // thigh and shin as separate parts
    float sprawl = 0.0f;           // sideways reach of the legs (lizards)
    bool tail = true;
    bool head = true;
    bool separateNeck = false;     // a Neck part between body and head (long necks)
};

struct QuadOut {
    int body = 0, head = -1, neck = -1, tail = -1;
    glm::vec3 bodyC{0.0f}, headC{0.0f}, mouth{0.0f}, tailEnd{0.0f};
    std::vector<int> legs;
};

QuadOut Quadruped(BossBuilder& b, const QuadSpec& s, const Colors& c);

struct BipedSpec {
    float legLen = 16.0f;
    float legR = 5.0f;
    float hipX = 5.0f;
    glm::vec3 torsoR{10.0f, 11.0f, 7.0f};
    float headR = 6.0f;
    float shoulderX = 12.0f;
    float armLen = 12.0f, armR = 4.6f;
    float foreLen = 12.0f, foreR = 4.6f, fistR = 5.5f;
    float hunch = 0.0f;            // head and shoulders forward
    bool boxy = false;             // torso and head as boxes (machines, stone)
};

struct BipedOut {
    int body = 0, head = 0, armL = 0, armR = 0, foreL = 0, foreR = 0, legL = 0, legR = 0;
    glm::vec3 torsoC{0.0f}, headC{0.0f}, handL{0.0f}, handR{0.0f}, neck{0.0f};
    float torsoTop = 0.0f;
};

BipedOut Biped(BossBuilder& b, const BipedSpec& s, const Colors& c);

/// Two eyes on a head's front, with pupils.
void Eyes(BossBuilder& b, int part, glm::vec3 centre, float spread, float r, const Colors& c);
/// A pair of horns (cones) from both sides of a point, reaching up and out.
void Horns(BossBuilder& b, int part, glm::vec3 base, float spread, float len, float r, const Colors& c,
           glm::vec3 bend = {0.0f, 1.0f, 0.0f});
/// A membrane wing from a shoulder point, reaching to one side (`side` -1 or +1).
int Wing(BossBuilder& b, const std::string& name, const std::string& parent, glm::vec3 root, int side, float span,
         float chord, const Colors& c, int membraneRamp);

} // namespace voxgen
