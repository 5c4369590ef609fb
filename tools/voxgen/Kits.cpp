// The four-legged and the biped body plans, and shared features (eyes, horns, wings).
#include "Kits.h"

#include "platform/core/Random.h"

#include <glm/common.hpp>

#include <algorithm>

namespace voxgen {

// Builds four-legged and two-legged bodies, and shared features, as named parts on a BossBuilder's
// canvas. Each plan works out joint positions from its spec, creates a part at the joint, fills it
// with overlapping shapes and then recolours details. Since a filled cell keeps its first owner,
// the body is drawn before the limbs, which can then start inside it without taking its cells. The
// plans return part numbers and key positions, so that callers can add to them. Parents are
// created before their children throughout.
glm::vec3 Tint(float r, float g, float b) {
    // Each channel gets its own draw, so the hue shifts slightly as well as the brightness. A
    // channel of 0.98 can overshoot 1, hence the clamp.
    auto j = [] { return platform::Random::Range(-0.04f, 0.04f); };
    return glm::clamp(glm::vec3(r + j(), g + j(), b + j()), 0.0f, 1.0f);
}

Colors MakeColors(BossBuilder& b, glm::vec3 main, glm::vec3 second, glm::vec3 belly, glm::vec3 dark, glm::vec3 eye,
                  glm::vec3 accent) {
    Colors c;
    // Ramps are numbered in order of adding, so reordering these lines changes the colour indices
    // in the generated models.
    c.main = b.palette.AddRamp(main);
    c.second = b.palette.AddRamp(second);
    c.belly = b.palette.AddRamp(belly);
    c.dark = b.palette.AddRamp(dark);
    c.eye = b.palette.AddRamp(eye);
    c.accent = b.palette.AddRamp(accent);
    return c;
}

QuadOut Quadruped(BossBuilder& b, const QuadSpec& s, const Colors& c) {
    QuadOut o;
    // The centre sits only 0.55 radii above the hips, so the belly hangs below them and hides the
    // leg joints. With legs of 10 and a radius of 8, the centre is at 14.4 and the underside at
    // 6.4.
    const float bodyY = s.legLen + s.bodyR.y * 0.55f;
    o.bodyC = {0.0f, bodyY, 0.0f};
    o.body = b.Part("Body", "", o.bodyC, Role::Body);
    b.canvas.Fill(o.body, Ellipsoid(o.bodyC, s.bodyR), P(c.main));
    // Deeper chest at the front.
    b.canvas.Fill(o.body, Ellipsoid(o.bodyC + glm::vec3(0, 0.5f, s.bodyR.z * 0.45f), s.bodyR * glm::vec3(1.08f, 1.08f, 0.55f)),
                  P(c.main));
    // Covers from 1.2 to 0.2 radii below the centre. It has to follow both fills, because
    // recolouring touches only cells that already exist.
    b.canvas.Recolor(o.body, Ellipsoid(o.bodyC - glm::vec3(0, s.bodyR.y * 0.7f, 0), s.bodyR * glm::vec3(0.9f, 0.5f, 0.9f)),
                     P(c.belly));

    // Head on a neck at the front top.
    const glm::vec3 neckBase = o.bodyC + glm::vec3(0, s.bodyR.y * 0.5f, s.bodyR.z * 0.8f);
    // Set even when the spec asks for no head; the head, neck and mouth fields then keep their
    // initial values.
    o.headC = neckBase + glm::vec3(0, s.neckUp, s.headR * 0.9f);
    if (s.head) {
        glm::vec3 headPivot = neckBase;
        std::string headParent = "Body";
        if (s.separateNeck) {
            // With its own part, the neck takes the first 70 percent of the way to the head
            // centre, and the head turns about the point where it ends.
            headPivot = neckBase + (o.headC - neckBase) * 0.7f;
            o.neck = b.Part("Neck", "Body", neckBase, Role::Neck);
            b.canvas.Fill(o.neck, Capsule(neckBase, headPivot, s.headR * 0.95f, s.headR * 0.8f), P(c.main));
            headParent = "Neck";
        }
        o.head = b.Part("Head", headParent, headPivot, Role::Head, 0, 0.0f, true);
        b.canvas.Fill(o.head, Capsule(headPivot, o.headC, s.headR * 0.85f, s.headR * 0.8f), P(c.main));
        b.canvas.Fill(o.head, Sphere(o.headC, s.headR), P(c.main));
        const glm::vec3 snoutEnd = o.headC + glm::vec3(0, -s.headR * 0.3f, s.headR * 0.6f + s.snout);
        b.canvas.Fill(o.head, Capsule(o.headC + glm::vec3(0, -1, 0), snoutEnd, s.snoutR, s.snoutR * 0.7f), P(c.second));
        // Darkens the tip of the snout only, so it must come after the snout is filled.
        b.canvas.Recolor(o.head, Sphere(snoutEnd + glm::vec3(0, 0.5f, 0.5f), s.snoutR * 0.55f), P(c.dark, 2, 0));
        o.mouth = snoutEnd + glm::vec3(0, -1.0f, 1.0f);
    }

    // Legs: front pair under the chest, back pair under the haunch.
    const float zs[2] = {s.bodyR.z * 0.62f, -s.bodyR.z * 0.62f};
    const char* names[2][2] = {{"LegFrontL", "LegFrontR"}, {"LegBackL", "LegBackR"}};
    for (int fb = 0; fb < 2; ++fb)
        for (int side = -1; side <= 1; side += 2) {
            const std::string name = names[fb][side > 0];
            const float x = float(side) * s.hipX;
            const glm::vec3 hip(x, s.legLen, zs[fb]);
            // A sprawling leg has its knee further out and higher: with a leg length of 10 the
            // knee rises from 5 to 8.
            const glm::vec3 knee(x + float(side) * s.sprawl, s.legLen * 0.5f + (s.sprawl > 0 ? s.legLen * 0.3f : 0.0f),
                                 zs[fb] + (fb == 0 ? 1.0f : -1.5f));
            const glm::vec3 foot(x + float(side) * s.sprawl * 1.4f, 2.5f, zs[fb] + 1.0f);
            // Diagonal pairs step together.
            const float phase = ((fb == 0) == (side < 0)) ? 0.0f : 0.5f;
            const int upper = b.Part(name, "Body", hip, Role::Leg, side, phase);
            o.legs.push_back(upper);
            // Starts 2 above the hip, inside the body, so that no gap shows at the joint.
            b.canvas.Fill(upper, Capsule(hip + glm::vec3(0, 2, 0), knee, s.legR * 1.15f, s.legR), P(c.main));
            // Without split legs the shin and paw go into the upper part, and the list of legs
            // holds four entries. With them it holds eight, each upper part followed by its lower
            // one.
            int lower = upper;
            if (s.splitLegs) {
                lower = b.Part(name + "Paw", name, knee, Role::Leg, side, phase);
                o.legs.push_back(lower);
            }
            b.canvas.Fill(lower, Capsule(knee, foot, s.legR, s.legR * 0.95f), P(c.main));
            b.canvas.Fill(lower, Ellipsoid(foot + glm::vec3(0, -0.5f, 1.5f), glm::vec3(s.legR * 1.05f, 2.5f, s.legR * 1.3f)),
                          P(c.second));
            // The box starts 1.5 short of the paw's front end, so only the toes darken. With a leg
            // radius of 3, the paw reaches 5.4 ahead of the foot and the box begins at 3.9.
            b.canvas.Recolor(lower, Box(foot + glm::vec3(-s.legR, -3, s.legR * 1.3f), foot + glm::vec3(s.legR, 0, s.legR * 3)),
                             P(c.dark, 2, 0));
        }

    if (s.tail) {
        const glm::vec3 tailBase = o.bodyC + glm::vec3(0, s.bodyR.y * 0.3f, -s.bodyR.z * 0.85f);
        // Without a tail, this position and the part number keep their initial values.
        o.tailEnd = tailBase + glm::vec3(0, s.tailLift, -s.tailLen);
        o.tail = b.Part("Tail", "Body", tailBase, Role::Tail);
        b.canvas.Fill(o.tail, Capsule(tailBase, o.tailEnd, s.tailR, s.tailR * 0.55f), P(c.main));
    }
    return o;
}

BipedOut Biped(BossBuilder& b, const BipedSpec& s, const Colors& c) {
    BipedOut o;
    const float torsoY = s.legLen + s.torsoR.y * 0.75f;
    o.torsoC = {0.0f, torsoY, s.hunch * 0.3f};
    // Lies a little below the real top, so that the neck starts inside the torso. With legs of 12
    // and a radius of 10, the centre is at 19.5, this is 28 and the real top is 29.5.
    o.torsoTop = torsoY + s.torsoR.y * 0.85f;
    o.body = b.Part("Body", "", glm::vec3(0, s.legLen, 0), Role::Body);
    if (s.boxy)
        b.canvas.Fill(o.body, Box(o.torsoC - s.torsoR, o.torsoC + s.torsoR), P(c.main));
    else
        b.canvas.Fill(o.body, Ellipsoid(o.torsoC, s.torsoR), P(c.main));
    // Wide enough to cover the tops of both legs. Torso cells are already taken, so this colour
    // shows only where the hips stick out.
    b.canvas.Fill(o.body, Ellipsoid(glm::vec3(0, s.legLen + 1.5f, 0), glm::vec3(s.hipX + s.legR, 4.5f, s.torsoR.z * 0.8f)),
                  P(c.second));

    o.neck = glm::vec3(0, o.torsoTop - 1.0f, s.hunch);
    // A hunch moves the upper body forward by growing amounts: 0.3 of it at the torso, 0.5 at the
    // shoulders, all of it at the neck and 1.4 at the head.
    o.headC = o.neck + glm::vec3(0, s.headR * 0.9f, s.hunch * 0.4f);
    o.head = b.Part("Head", "Body", o.neck, Role::Head, 0, 0.0f, true);
    if (s.boxy)
        b.canvas.Fill(o.head, Box(o.headC - glm::vec3(s.headR), o.headC + glm::vec3(s.headR)), P(c.main));
    else
        b.canvas.Fill(o.head, Sphere(o.headC, s.headR), P(c.main));

    const char* arm[2] = {"ArmL", "ArmR"};
    const char* fore[2] = {"ForearmL", "ForearmR"};
    for (int side = -1; side <= 1; side += 2) {
        const int k = side > 0;
        // Shoulders stand clear of the torso so that the arms read from the front.
        const float sx = std::max(s.shoulderX, s.torsoR.x + s.armR * 0.7f);
        const glm::vec3 shoulder(float(side) * sx, o.torsoTop - 3.0f, s.hunch * 0.5f);
        const glm::vec3 elbow = shoulder + glm::vec3(float(side) * 3.5f, -s.armLen, 1.0f);
        const glm::vec3 wrist = elbow + glm::vec3(float(side) * 0.5f, -s.foreLen * 0.8f, s.foreLen * 0.5f);
        const int a = b.Part(arm[k], "Body", shoulder, Role::Arm, side, side < 0 ? 0.0f : 0.5f);
        b.canvas.Fill(a, Sphere(shoulder, s.armR * 1.25f), P(c.main));
        b.canvas.Fill(a, Capsule(shoulder, elbow, s.armR * 1.1f, s.armR), P(c.main));
        const int f = b.Part(fore[k], arm[k], elbow, Role::Forearm, side, side < 0 ? 0.0f : 0.5f);
        b.canvas.Fill(f, Capsule(elbow, wrist, s.foreR, s.foreR * 1.05f), P(c.main));
        // The fist hangs below and ahead of the wrist. The same offset is repeated for the
        // returned hand position, so the two must change together.
        b.canvas.Fill(f, Sphere(wrist + glm::vec3(0, -s.fistR * 0.6f, s.fistR * 0.3f), s.fistR), P(c.second));
        (k ? o.armR : o.armL) = a;
        (k ? o.foreR : o.foreL) = f;
        (k ? o.handR : o.handL) = wrist + glm::vec3(0, -s.fistR * 0.6f, s.fistR * 0.3f);
    }

    const char* leg[2] = {"LegL", "LegR"};
    for (int side = -1; side <= 1; side += 2) {
        const int k = side > 0;
        const glm::vec3 hip(float(side) * s.hipX, s.legLen, 0);
        const glm::vec3 foot(float(side) * s.hipX * 1.15f, 2.5f, 0.5f);
        // The phase is opposite to that of the arm on the same side: the left arm has 0 and the
        // left leg 0.5.
        const int l = b.Part(leg[k], "Body", hip, Role::Leg, side, side < 0 ? 0.5f : 0.0f);
        b.canvas.Fill(l, Capsule(hip, foot, s.legR * 1.1f, s.legR * 0.9f), P(c.main));
        b.canvas.Fill(l, Ellipsoid(foot + glm::vec3(0, -0.5f, 2.5f), glm::vec3(s.legR * 1.1f, 3.0f, s.legR * 1.6f)),
                      P(c.dark));
        (k ? o.legR : o.legL) = l;
    }
    return o;
}

void Eyes(BossBuilder& b, int part, glm::vec3 centre, float spread, float r, const Colors& c) {
    for (int side = -1; side <= 1; side += 2) {
        const glm::vec3 e = centre + glm::vec3(float(side) * spread, 0, 0);
        // The fill adds the part of the eyeball that bulges out of the head, and the recolour then
        // paints the cells the part already had. The pupil comes last, or the recolour would cover
        // it.
        b.canvas.Fill(part, Sphere(e, r), P(c.eye, 6, 0));
        b.canvas.Recolor(part, Sphere(e, r), P(c.eye, 6, 0));
        b.canvas.Recolor(part, Sphere(e + glm::vec3(0, 0, r * 0.8f), r * 0.5f), P(c.dark, 0, 0));
    }
}

void Horns(BossBuilder& b, int part, glm::vec3 base, float spread, float len, float r, const Colors& c, glm::vec3 bend) {
    for (int side = -1; side <= 1; side += 2) {
        const glm::vec3 root = base + glm::vec3(float(side) * spread, 0, 0);
        // The direction is not normalised, so a larger bend also lengthens the horn. The constant
        // 0.35 spreads the pair even when bend.x is 0.
        const glm::vec3 dir = glm::vec3(float(side) * 0.45f * bend.x + float(side) * 0.35f, bend.y, bend.z);
        const glm::vec3 mid = root + dir * (len * 0.55f);
        // The upper half turns more upright. With a length of 10 and a bend of (1, 1, 0), the
        // right horn's middle is (4.4, 5.5, 0) from its root and its tip (5.4, 10.5, 1.5).
        const glm::vec3 tip = mid + glm::vec3(float(side) * 0.2f, 1.0f, 0.3f + bend.z) * (len * 0.5f);
        b.canvas.Fill(part, Capsule(root, mid, r, r * 0.7f), P(c.accent, 5));
        b.canvas.Fill(part, Capsule(mid, tip, r * 0.7f, 0.6f), P(c.accent, 6));
    }
}

int Wing(BossBuilder& b, const std::string& name, const std::string& parent, glm::vec3 root, int side, float span,
         float chord, const Colors& c, int membraneRamp) {
    const float sx = float(side);
    const int w = b.Part(name, parent, root, Role::Wing, side);
    // Offsets scale with span and chord, and side mirrors x alone. For a span of 40 and a chord of
    // 20, the elbow is 18 out, 10 up and 2 back, and the tip 40 out, 6 up and 6 back.
    const glm::vec3 elbow = root + glm::vec3(sx * span * 0.45f, span * 0.25f, -2.0f);
    const glm::vec3 tip = root + glm::vec3(sx * span, span * 0.15f, -chord * 0.3f);
    // The arm bone, then fingers spreading back, then the membrane between them.
    b.canvas.Fill(w, Capsule(root, elbow, 3.2f, 2.6f), P(c.dark));
    b.canvas.Fill(w, Capsule(elbow, tip, 2.6f, 1.2f), P(c.dark));
    const glm::vec3 f1 = root + glm::vec3(sx * span * 0.75f, -span * 0.1f, -chord);
    const glm::vec3 f2 = root + glm::vec3(sx * span * 0.35f, -span * 0.15f, -chord * 0.95f);
    b.canvas.Fill(w, Capsule(elbow, f1, 1.6f, 1.0f), P(c.dark));
    b.canvas.Fill(w, Capsule(elbow, f2, 1.6f, 1.0f), P(c.dark));
    // The bones are already filled, so the membrane takes only the cells between them and the
    // bones stay visible. Neighbouring triangles share an edge, which closes the seams.
    b.canvas.Fill(w, Triangle(root, elbow, f2, 3.0f), P(membraneRamp));
    b.canvas.Fill(w, Triangle(elbow, f2, f1, 3.0f), P(membraneRamp));
    b.canvas.Fill(w, Triangle(elbow, f1, tip, 3.0f), P(membraneRamp));
    // Closes the gap between the inner finger and the wing's root, down the side of the body.
    b.canvas.Fill(w, Triangle(root + glm::vec3(0, 0, -1), root + glm::vec3(0, -2, -chord * 0.6f), f2, 3.0f), P(membraneRamp));
    return w;
}

} // namespace voxgen
